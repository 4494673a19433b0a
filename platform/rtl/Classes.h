#pragma once
// The object model the screens and datasets share: TObject with class names
// (Parts compare them: "TSpeedButton", "TDBGrid"), TComponent with an owner
// that frees what it owns, and string lists (SQL lines, name=value params).
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Declares a class's run-time name and its place in the hierarchy.
#define ORVEX_CLASS(Name, Base)                                                              \
public:                                                                                      \
    static const char* StaticClassName() { return #Name; }                                   \
    QString ClassName() const override { return QStringLiteral(#Name); }                     \
    bool InheritsFrom(const QString& n) const override {                                     \
        return n.compare(QLatin1String(#Name), Qt::CaseInsensitive) == 0 || Base::InheritsFrom(n); \
    }                                                                                        \
                                                                                             \
private:

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();
    static const char* StaticClassName() { return "TObject"; }
    virtual QString ClassName() const { return QStringLiteral("TObject"); }
    // True for this class or any class it derives from (case-insensitive, as the original).
    virtual bool InheritsFrom(const QString& n) const {
        return n.compare(QLatin1String("TObject"), Qt::CaseInsensitive) == 0;
    }
    template <class T> bool Is() const { return dynamic_cast<const T*>(this) != nullptr; }
};

class TPersistent : public TObject {
    ORVEX_CLASS(TPersistent, TObject)
};

class TComponent : public TPersistent {
    ORVEX_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;  // frees owned components, last created first

    TComponent* Owner() const { return owner_; }
    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    qint64 Tag = 0;

    int ComponentCount() const { return int(components_.size()); }
    TComponent* Components(int i) const { return components_.at(size_t(i)); }
    const std::vector<TComponent*>& ComponentList() const { return components_; }
    // Finds an owned component by name, case-insensitively; nullptr when absent.
    TComponent* FindComponent(const QString& name) const;
    template <class T> T* Find(const QString& name) const { return dynamic_cast<T*>(FindComponent(name)); }

    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);

    // Told when a component is being destroyed, so references to it can be cleared.
    virtual void Notification(TComponent* component, bool removing) {}
    void FreeNotification(TComponent* c);
    bool Destroying() const { return destroying_; }

private:
    TComponent* owner_ = nullptr;
    QString name_;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> notified_;
    bool destroying_ = false;
};

// Frees an object and clears the pointer to it.
template <class T> void FreeAndNil(T*& p) {
    T* tmp = p;
    p = nullptr;
    delete tmp;
}

class TStrings : public TPersistent {
    ORVEX_CLASS(TStrings, TPersistent)
public:
    int Count() const { return int(items_.size()); }
    QString operator[](int i) const { return items_.at(i); }
    QString Strings(int i) const { return items_.at(i); }
    void SetStrings(int i, const QString& s);
    int Add(const QString& s);
    void Append(const QString& s) { Add(s); }
    void Insert(int i, const QString& s);
    void Delete(int i);
    void Clear();
    int IndexOf(const QString& s) const;  // case-insensitive, as the original
    void AddStrings(const TStrings& other);
    void Assign(const TStrings& other);
    void Assign(const QStringList& lines);
    // Lines joined by "\r\n"-free line feeds; setting splits on \r\n, \n or \r.
    QString Text() const;
    void SetText(const QString& text);
    QString CommaText() const;
    void SetCommaText(const QString& text);
    QString DelimitedText(QChar delimiter) const;
    // name=value lines
    QString Names(int i) const;
    QString ValueFromIndex(int i) const;
    QString Values(const QString& name) const;    // "" when absent; names case-insensitive
    void SetValues(const QString& name, const QString& value);  // empty value removes the line
    int IndexOfName(const QString& name) const;
    const QStringList& Lines() const { return items_; }
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

    TNotifyEvent OnChange;

protected:
    void Changed();
    QStringList items_;
    int updating_ = 0;
};

class TStringList : public TStrings {
    ORVEX_CLASS(TStringList, TStrings)
public:
    TStringList() = default;
    explicit TStringList(const QStringList& lines) { items_ = lines; }
    bool Sorted = false;
    void Sort();
};
