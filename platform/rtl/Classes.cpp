/*
 * Implements the ownership tree and the free-notification links of TComponent, and the
 * change-notifying string list TStrings with its plain-text, comma-text and name=value forms. A
 * component joins its owner's components_ when it is constructed and leaves that list from its own
 * destructor, so an owner frees its children by deleting from the back until the list is empty.
 * FreeNotification links two components both ways through notified_, and each destructor tells its
 * partners and unlinks itself from them. Every TStrings mutator ends in Changed, which fires
 * OnChange only while no BeginUpdate is open.
 */
#include "platform/rtl/Classes.h"
#include <algorithm>

TObject::~TObject() = default;

TComponent::TComponent(TComponent* owner) {
    // InsertComponent detaches the new component from any earlier owner first, so a component is
    // never listed by two owners.
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Set before any notification goes out, so handlers can check Destroying() on this
    // half-torn-down object.
    destroying_ = true;
    // Partners are told while the links in both directions still exist.
    for (TComponent* c : notified_) c->Notification(this, true);
    if (owner_) {
        owner_->Notification(this, true);
        owner_->RemoveComponent(this);
    }
    while (!components_.empty()) {
        TComponent* c = components_.back();
        // Deleting from the back frees children in reverse order of insertion: A, B, C are freed
        // C, B, A.
        delete c;  // removes itself from components_
    }
    // Removes this object from each partner's list, so a partner destroyed later does not call
    // Notification on freed memory.
    for (TComponent* c : notified_) {
        auto& v = c->notified_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

TComponent* TComponent::FindComponent(const QString& name) const {
    // An empty name never matches, even a child whose name is also empty.
    if (name.isEmpty()) return nullptr;
    for (TComponent* c : components_) {
        // With duplicate names, the first inserted child wins.
        if (c->name_.compare(name, Qt::CaseInsensitive) == 0) return c;
    }
    return nullptr;
}

void TComponent::InsertComponent(TComponent* c) {
    if (c->owner_) c->owner_->RemoveComponent(c);
    c->owner_ = this;
    components_.push_back(c);
}

void TComponent::RemoveComponent(TComponent* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) components_.erase(it);
    // owner_ is cleared only when this object is the current owner, so a RemoveComponent call from
    // a former owner leaves the new link intact.
    if (c->owner_ == this) c->owner_ = nullptr;
}

void TComponent::FreeNotification(TComponent* c) {
    // Null and self are ignored, and the duplicate checks keep each pair linked once in each
    // direction, so repeated calls change nothing.
    if (!c || c == this) return;
    if (std::find(notified_.begin(), notified_.end(), c) == notified_.end()) notified_.push_back(c);
    if (std::find(c->notified_.begin(), c->notified_.end(), this) == c->notified_.end()) c->notified_.push_back(this);
}

void TStrings::Changed() {
    // While any update is open, changes are swallowed, and EndUpdate fires one Changed when the
    // outermost update closes.
    if (updating_ == 0 && OnChange) OnChange(this);
}

void TStrings::EndUpdate() {
    // An EndUpdate at zero is ignored rather than going negative; two BeginUpdate calls followed
    // by two EndUpdate calls fire once, on the second.
    if (updating_ > 0 && --updating_ == 0) Changed();
}

void TStrings::SetStrings(int i, const QString& s) {
    items_[i] = s;
    Changed();
}

int TStrings::Add(const QString& s) {
    items_.append(s);
    Changed();
    return int(items_.size()) - 1;
}

void TStrings::Insert(int i, const QString& s) {
    items_.insert(i, s);
    Changed();
}

void TStrings::Delete(int i) {
    items_.removeAt(i);
    Changed();
}

void TStrings::Clear() {
    // Clearing an empty list does not fire OnChange.
    if (items_.isEmpty()) return;
    items_.clear();
    Changed();
}

int TStrings::IndexOf(const QString& s) const {
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].compare(s, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TStrings::AddStrings(const TStrings& other) {
    items_ += other.items_;
    Changed();
}

void TStrings::Assign(const TStrings& other) {
    items_ = other.items_;
    Changed();
}

void TStrings::Assign(const QStringList& lines) {
    items_ = lines;
    Changed();
}

QString TStrings::Text() const {
    QString out;
    for (const QString& s : items_) {
        out += s;
        // Every line, the last included, ends with \r\n, so {"a","b"} gives "a\r\nb\r\n".
        out += QLatin1String("\r\n");
    }
    return out;
}

void TStrings::SetText(const QString& text) {
    QStringList lines;
    int start = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines << text.mid(start, i - start);
            // A \r\n pair counts as one break, so "a\r\nb\n\nc" gives a, b, an empty line and c.
            if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // A trailing break adds no empty line, so the output of Text() reads back to the same lines.
    if (start < n) lines << text.mid(start);
    items_ = lines;
    Changed();
}

QString TStrings::DelimitedText(QChar delimiter) const {
    QStringList parts;
    for (const QString& s : items_) {
        // Empty items and items with the delimiter, a space or a quote are quoted, with inner
        // quotes doubled: a"b becomes "a""b".
        bool quote = s.contains(delimiter) || s.contains(' ') || s.contains('"') || s.isEmpty();
        if (quote) {
            QString q = s;
            q.replace('"', QLatin1String("\"\""));
            parts << '"' + q + '"';
        } else {
            parts << s;
        }
    }
    return parts.join(delimiter);
}

QString TStrings::CommaText() const { return DelimitedText(','); }

void TStrings::SetCommaText(const QString& text) {
    QStringList out;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        while (i < n && (text[i] == ' ')) ++i;
        if (i >= n) break;
        QString item;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    // A doubled quote inside a quoted item stands for one literal quote.
                    if (i + 1 < n && text[i + 1] == '"') { item += '"'; i += 2; continue; }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            while (i < n && text[i] != ',' && text[i] != ' ') item += text[i++];
        } else {
            while (i < n && text[i] != ',' && text[i] != ' ') item += text[i++];
        }
        out << item;
        while (i < n && text[i] == ' ') ++i;
        // A space alone also separates items, so "a b,c" gives a, b and c; "a,,b" gives a, an
        // empty item and b; a trailing comma adds no item.
        if (i < n && text[i] == ',') ++i;
    }
    items_ = out;
    Changed();
}

QString TStrings::Names(int i) const {
    const QString& s = items_.at(i);
    int eq = s.indexOf('=');
    // Only the first = splits the line, so "a=b=c" has name a and value b=c; a line without = has
    // an empty name.
    return eq < 0 ? QString() : s.left(eq);
}

QString TStrings::ValueFromIndex(int i) const {
    const QString& s = items_.at(i);
    int eq = s.indexOf('=');
    return eq < 0 ? QString() : s.mid(eq + 1);
}

int TStrings::IndexOfName(const QString& name) const {
    for (int i = 0; i < items_.size(); ++i) {
        int eq = items_[i].indexOf('=');
        // Lines without = never match, even for an empty name.
        if (eq >= 0 && items_[i].left(eq).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString TStrings::Values(const QString& name) const {
    int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

void TStrings::SetValues(const QString& name, const QString& value) {
    int i = IndexOfName(name);
    // An empty value deletes the entry instead of storing "name=".
    if (value.isEmpty()) {
        if (i >= 0) Delete(i);
        return;
    }
    // A new name is appended; an existing entry is rewritten in place, using the caller's spelling
    // of the name.
    if (i < 0) Add(name + '=' + value);
    else SetStrings(i, name + '=' + value);
}

void TStringList::Sort() {
    // The order ignores case, and std::sort is not stable, so lines that differ only in case may
    // end up in either order.
    std::sort(items_.begin(), items_.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    Changed();
}
