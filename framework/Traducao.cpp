/*
 * Links translated forms to one language setting. The dispatcher lists its TsiLang components, and
 * each TsiLang points back to it. Either destructor clears the other's reference, so neither keeps
 * a dangling pointer. A dispatcher change is pushed to every link, and a TsiLang raises
 * OnChangeLanguage only when its number actually changes. The file reader returns a translation
 * file's section names.
 */
#include "framework/Traducao.h"

#include "platform/rtl/Exception.h"
#include <QFile>
#include <algorithm>

TsiLangDispatcher::TsiLangDispatcher(TComponent* owner) : TComponent(owner) {}

TsiLangDispatcher::~TsiLangDispatcher() {
    for (TsiLang* l : links_) l->dispatcher_ = nullptr;
}

void TsiLangDispatcher::SetActiveLanguage(const int& language) {
    // With three names, 0 or 4 both select 1.
    active_ = (language >= 1 && language <= LangNames.size()) ? language : 1;
    // The list is copied because OnChangeLanguage handlers run inside the loop and may link or
    // unlink, which would invalidate iteration over links_.
    const std::vector<TsiLang*> links = links_;
    for (TsiLang* l : links) l->SetActiveLanguage(active_);
}

void TsiLangDispatcher::AddLink(TsiLang* lang) {
    if (std::find(links_.begin(), links_.end(), lang) == links_.end()) links_.push_back(lang);
}

void TsiLangDispatcher::RemoveLink(TsiLang* lang) { links_.erase(std::remove(links_.begin(), links_.end(), lang), links_.end()); }

TsiLang::TsiLang(TComponent* owner) : TComponent(owner) {}

TsiLang::~TsiLang() {
    if (dispatcher_) dispatcher_->RemoveLink(this);
}

void TsiLang::SetDispatcher(TsiLangDispatcher* const& d) {
    if (dispatcher_ == d) return;
    if (dispatcher_) dispatcher_->RemoveLink(this);
    dispatcher_ = d;
    if (d) {
        d->AddLink(this);
        // Adopts the dispatcher's language at once, firing OnChangeLanguage if it differs.
        SetActiveLanguage(d->GetActiveLanguage());
    }
}

void TsiLang::SetActiveLanguage(const int& language) {
    if (active_ == language) return;
    active_ = language;
    if (OnChangeLanguage) OnChangeLanguage(this);
}

QStringList IdiomasArquivoTraducao(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo de tradução %1").arg(fileName));
    QStringList idiomas;
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        // Lines are trimmed first, so "  [Spanish] " yields "Spanish".
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) idiomas << line.mid(1, line.size() - 2);
    }
    return idiomas;
}
