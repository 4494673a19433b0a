#pragma once
// Translation of the user interface: the dispatcher that holds the active
// language of every translated form, the translation component a form
// carries, and the localizer of the grid pack's own texts.
#include "platform/rtl/Classes.h"
#include "platform/db/Prop.h"
#include <QString>
#include <QStringList>
#include <vector>

class TsiLang;

class TsiLangDispatcher : public TComponent {
    ORVEX_CLASS(TsiLangDispatcher, TComponent)
public:
    explicit TsiLangDispatcher(TComponent* owner = nullptr);
    ~TsiLangDispatcher() override;

    // Languages are numbered from 1 in this order.
    QStringList LangNames{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    int GetActiveLanguage() const { return active_; }
    // A number outside the languages selects the first one. Linked
    // components hear of every change.
    void SetActiveLanguage(const int& language);
    db::Prop<TsiLangDispatcher, int, &TsiLangDispatcher::GetActiveLanguage, &TsiLangDispatcher::SetActiveLanguage>
        ActiveLanguage{this};
    QString ActiveLanguageName() const { return LangNames.value(active_ - 1); }

    // Internal: TsiLang links itself.
    void AddLink(TsiLang* lang);
    void RemoveLink(TsiLang* lang);
    int LinkCount() const { return int(links_.size()); }

private:
    int active_ = 1;
    std::vector<TsiLang*> links_;
};

// The translation component of a form; follows its dispatcher's language.
class TsiLang : public TComponent {
    ORVEX_CLASS(TsiLang, TComponent)
public:
    explicit TsiLang(TComponent* owner = nullptr);
    ~TsiLang() override;
    TsiLangDispatcher* GetDispatcher() const { return dispatcher_; }
    void SetDispatcher(TsiLangDispatcher* const& d);
    db::Prop<TsiLang, TsiLangDispatcher*, &TsiLang::GetDispatcher, &TsiLang::SetDispatcher> Dispatcher{this};
    int GetActiveLanguage() const { return active_; }
    void SetActiveLanguage(const int& language);
    db::Prop<TsiLang, int, &TsiLang::GetActiveLanguage, &TsiLang::SetActiveLanguage> ActiveLanguage{this};
    // Runs after the language changed; the form re-reads its texts.
    TNotifyEvent OnChangeLanguage;

private:
    friend class TsiLangDispatcher;
    TsiLangDispatcher* dispatcher_ = nullptr;
    int active_ = 1;
};

// The languages (section names) of a grid-pack translation file, in file
// order. Raises Exception when the file cannot be read.
QStringList IdiomasArquivoTraducao(const QString& fileName);
