/*
 * Keeps an in-memory, navigable and editable cache of rows over a row source. Open asks the
 * subclass's OpenCursor for column definitions and a RowSource, binds persistent fields by name
 * and creates default fields for the remaining columns. Rows are then fetched lazily: Ensure(i)
 * pulls rows from the source until the filtered view has i + 1 entries. Rows are owned by a deque
 * so their addresses stay fixed; rows keeps their order, view keeps the visible subset, and pos
 * indexes view. Field reads and writes target the peeked row when one is set, and otherwise the
 * current row. Posted edits are either written straight through WriteRow or, when LogsChanges,
 * stamped with a status and sequence number so ApplyChanges can replay them in order; every state
 * change reaches attached data sources through DataEvent.
 */
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/FilterExpression.h"
#include <QRegularExpression>
#include <algorithm>
#include <deque>

namespace db {
// v holds nSlots values: the first nData come from the source columns and the rest serve
// calculated and other non-lookup persistent fields. id is unique within one opening, and arrival
// records fetch or insert order, which SortRows uses to restore the unsorted order.
struct CacheRow {
    std::vector<Variant> v;
    std::vector<Variant> orig;   // as read, once the cache changed the row
    TUpdateStatus status = usUnmodified;
    qint64 id = 0;
    qint64 seq = 0;              // change order
    qint64 arrival = 0;
    // Set once OnCalcFields has run for the row; data changes clear it so calculated values are
    // recomputed on the next read.
    bool calcDone = false;
};
}  // namespace db
using Row = db::CacheRow;

namespace {

[[noreturn]] void Raise(const QString& m) { throw EDatabaseError(m); }



// Splits on ';' or ',', trims each part and drops empty ones; for example "A; B,,C " gives A, B
// and C.
QStringList SplitNames(const QString& names) {
    QStringList out;
    for (QString s : names.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        s = s.trimmed();
        if (!s.isEmpty()) out << s;
    }
    return out;
}

// A list or string list is used as is. A single value becomes the first element, padded with nulls
// up to count; for example 5 with count 3 gives 5, null, null, so the extra key fields are
// compared against null.
QVariantList ValuesOf(const Variant& v, int count) {
    if (v.typeId() == QMetaType::QVariantList) return v.toList();
    if (v.typeId() == QMetaType::QStringList) {
        QVariantList l;
        for (const QString& s : v.toStringList()) l << s;
        return l;
    }
    QVariantList l;
    l << v;
    while (l.size() < count) l << Variant();
    return l;
}

}  // namespace

struct TDataSet::Impl {
    TDataSet* self;
    TDataSetState state = dsInactive;
    std::deque<Row> store;     // rows live here, in chunks; `rows` gives their order
    // Every cached row in order, including rows marked deleted; view holds only the rows that pass
    // Visible.
    std::vector<Row*> rows;
    // emplace_back on a deque never moves existing elements, so the Row pointers held in rows,
    // view and peek stay valid.
    Row* NewRow() {
        store.emplace_back();
        return &store.back();
    }
    void ClearRows() {
        rows.clear();
        view.clear();
        store.clear();
    }
    // pos indexes this vector; -1 means there is no current row.
    std::vector<Row*> view;
    int pos = -1;
    bool bof = true, eof = true;
    std::unique_ptr<RowSource> source;
    // Becomes true once Fetch returns false; after that, FetchOne never calls the source again
    // until Open or Refresh resets it.
    bool sourceDone = true;
    // nData counts the source columns; nSlots adds one slot for each non-data, non-lookup
    // persistent field.
    int nData = 0, nSlots = 0;
    // Persistent fields survive Close; default fields are created at Open for the unmatched
    // columns and deleted when the dataset closes.
    std::vector<TField*> persistent;
    std::vector<TField*> defaults;
    // Incremented by each Open and Refresh; a bookmark from an older generation is matched by key
    // instead of by row id.
    quint64 generation = 0;
    qint64 nextId = 1, nextSeq = 1, nextArrival = 1;
    // Snapshot of the current row taken at Edit; Cancel restores it, and Post uses it as the row's
    // original values.
    std::vector<Variant> editBackup;
    bool modified = false;
    bool appending = false;
    // Row temporarily made active for field access during filtering, calculation, locating,
    // sorting, bookmark matching and record peeks; each user saves and restores it.
    Row* peek = nullptr;
    // Temporary states such as dsFilter and dsCalcFields, pushed over the real state; State()
    // reports the top one.
    std::vector<TDataSetState> tempStates;
    // Nesting depth of DisableControls; pendingChange records that an event was held back, so a
    // single deDataSetChange can be sent at the end.
    int disableCount = 0;
    bool pendingChange = false;
    std::vector<TDataSource*> sources;
    QString filterText;
    std::unique_ptr<db::FilterExpression> filter;
    std::vector<TField*> filterFields;
    bool filtered = false;
    bool inFilter = false;
    // Once set, DataEvent sends nothing.
    bool destroying = false;

    Row* Current() const { return pos >= 0 && pos < int(view.size()) ? view[size_t(pos)] : nullptr; }
    Row* Active() const { return peek ? peek : Current(); }
    TDataSetState State() const { return tempStates.empty() ? state : tempStates.back(); }

    bool Visible(Row* r);
    bool FetchOne();
    // Returns false when the source runs out before view reaches index i. A fetched row may be
    // filtered out, so one visible row can take many fetches.
    bool Ensure(int i) {
        while (int(view.size()) <= i)
            if (!FetchOne()) return false;
        return true;
    }
    void FetchAll() {
        while (FetchOne()) {
        }
    }
    void RebuildView(Row* keep);
    int IndexInRows(Row* r) const {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == r) return int(i);
        return -1;
    }
    int IndexInView(Row* r) const {
        for (size_t i = 0; i < view.size(); ++i)
            if (view[i] == r) return int(i);
        return -1;
    }
    // Takes the row out of both orderings; its storage stays in store until ClearRows.
    void RemoveRow(Row* r) {
        int vi = IndexInView(r);
        if (vi >= 0) view.erase(view.begin() + vi);
        int ri = IndexInRows(r);
        if (ri >= 0) rows.erase(rows.begin() + ri);
    }
    void BindFilter();
    void CalcRow(Row* r);
    int FindBookmark(const TBookmark& bm);
};

TDataSet::RowSource::~RowSource() = default;

// ---------------------------------------------------------------- filtering and fetching

void TDataSet::Impl::BindFilter() {
    // The i-th field resolved here answers the expression's field index i when Visible evaluates
    // it.
    filterFields.clear();
    if (!filter) return;
    for (const QString& n : filter->FieldNames()) filterFields.push_back(self->Fields.FieldByName(n));
}

bool TDataSet::Impl::Visible(Row* r) {
    // A row marked deleted is hidden whatever the filter says.
    if (r->status == usDeleted) return false;
    if (!filtered) return true;
    // Filtering is on but there is neither an expression nor a handler, so every row passes.
    if (!filter && !self->OnFilterRecord) return true;
    // The candidate row is peeked and dsFilter pushed so that field reads in the expression and in
    // OnFilterRecord see this row; both are restored on the normal and the exception path.
    Row* savedPeek = peek;
    peek = r;
    tempStates.push_back(dsFilter);
    bool accept = true;
    try {
        if (filter) accept = filter->Evaluate([&](int i) { return filterFields[size_t(i)]->GetAsVariant(); });
        // The handler runs only when the expression accepted the row, and it may still reject it;
        // a row must pass both.
        if (accept && self->OnFilterRecord) self->OnFilterRecord(self, accept);
    } catch (...) {
        tempStates.pop_back();
        peek = savedPeek;
        throw;
    }
    tempStates.pop_back();
    peek = savedPeek;
    return accept;
}

bool TDataSet::Impl::FetchOne() {
    if (sourceDone || !source) return false;
    Row* r = NewRow();
    // Reserving nSlots up front lets the resize below add the extra slots without reallocating.
    r->v.reserve(size_t(nSlots));
    // The empty row just created is the last element of store, so pop_back removes exactly that
    // row.
    if (!source->Fetch(r->v)) {
        store.pop_back();
        sourceDone = true;
        return false;
    }
    // The source supplies the column values; the extra slots for calculated and other non-data
    // fields start null.
    r->v.resize(size_t(nSlots));
    r->id = nextId++;
    r->arrival = nextArrival++;
    rows.push_back(r);
    // Every fetched row joins rows, but only visible rows join view.
    if (Visible(r)) view.push_back(r);
    return true;
}

// Recomputes view from rows. keep stays current if it is still visible; otherwise the old pos is
// clamped to the new range, for example pos 7 with 3 visible rows becomes 2, and pos -1 becomes 0.
// When no fetched row is visible, more rows are fetched until one is visible or the source ends.
void TDataSet::Impl::RebuildView(Row* keep) {
    view.clear();
    for (Row* r : rows)
        if (Visible(r)) view.push_back(r);
    int idx = keep ? IndexInView(keep) : -1;
    if (idx < 0) {
        if (view.empty()) Ensure(0);
        idx = view.empty() ? -1 : std::min(std::max(pos, 0), int(view.size()) - 1);
    }
    pos = idx;
    bof = pos <= 0;
    eof = view.empty();
}

void TDataSet::Impl::CalcRow(Row* r) {
    if (r->calcDone) return;
    // The flag is set before the handler runs, so reading a calculated field inside OnCalcFields
    // does not start the calculation again.
    r->calcDone = true;
    if (!self->OnCalcFields) return;
    bool any = false;
    // All calculated slots are reset to null first, so a field the handler does not set reads as
    // null rather than as a stale value.
    for (TField* f : self->Fields.list_)
        if (f->Calculated()) {
            any = true;
            if (f->Slot() >= 0) r->v[size_t(f->Slot())] = Variant();
        }
    if (!any) return;
    Row* savedPeek = peek;
    peek = r;
    // dsCalcFields lets SetFieldData store calculated values without edit mode.
    tempStates.push_back(dsCalcFields);
    try {
        self->OnCalcFields(self);
    } catch (...) {
        tempStates.pop_back();
        peek = savedPeek;
        throw;
    }
    tempStates.pop_back();
    peek = savedPeek;
}

// ---------------------------------------------------------------- construction

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), d(std::make_unique<Impl>()) {
    // Fields reports back to this dataset as its owner.
    d->self = this;
    Fields.owner_ = this;
}

TDataSet::~TDataSet() {
    d->destroying = true;
    // destroying is already set, so closing sends no events to the links.
    if (d->state != dsInactive) CloseForRebuild();
    // Iterates over a copy because DataSetDestroyed may detach the source from the list.
    for (TDataSource* s : std::vector<TDataSource*>(d->sources)) s->DataSetDestroyed();
    d->sources.clear();
    // Persistent fields are unbound here rather than deleted.
    for (TField* f : d->persistent) f->Bind(nullptr, -1);
    d->persistent.clear();
    Fields.Assign({}, false);
}

void TDataSet::Notification(TComponent* component, bool removing) {
    TComponent::Notification(component, removing);
    if (!removing) return;
    // A lookup field whose lookup dataset is being removed loses it, and from then on GetFieldData
    // returns null for that field.
    for (TField* f : Fields.list_)
        if (f->LookupDataSet == component) f->LookupDataSet = nullptr;
}

// ---------------------------------------------------------------- state

bool TDataSet::GetActive() const { return d->state != dsInactive; }

void TDataSet::SetActive(const bool& value) {
    if (value) Open();
    else Close();
}

TDataSetState TDataSet::State() const { return d->State(); }

void TDataSet::CheckActive() const {
    if (d->state == dsInactive) Raise(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckInactive() const {
    if (d->state != dsInactive) Raise(QStringLiteral("Cannot perform this operation on an open dataset"));
}

namespace {
void Fire(const TDataSetNotifyEvent& e, TDataSet* ds) {
    if (e) {
        TDataSetNotifyEvent copy = e;  // the handler may detach itself
        copy(ds);
    }
}
}  // namespace

void TDataSet::Open() {
    if (d->state != dsInactive) return;
    Fire(BeforeOpen, this);
    std::vector<TFieldDef> columns;
    // If OpenCursor throws, nothing has been changed yet, so no cleanup is needed.
    std::unique_ptr<RowSource> src = OpenCursor(columns);
    try {
        // fields: persistent ones bound by name, a default field for every other column
        std::vector<TField*> list;
        std::vector<TField*> created;
        // Column i binds to slot i: a persistent data field with the same name (compared
        // case-insensitively) if there is one, otherwise a new default field of the column's type.
        for (size_t i = 0; i < columns.size(); ++i) {
            const TFieldDef& c = columns[i];
            TField* f = nullptr;
            for (TField* p : d->persistent)
                if (p->FieldKind == fkData && p->FieldName.compare(c.Name, Qt::CaseInsensitive) == 0) { f = p; break; }
            if (!f) {
                f = CreateFieldOfType(c.DataType, nullptr);
                f->FieldName = c.Name;
                if (dynamic_cast<TStringField*>(f)) f->Size = c.Size;   // 0: no limit (expressions)
                f->Required = c.Required;
                created.push_back(f);
            }
            f->Bind(this, int(i));
            list.push_back(f);
        }
        // Slots after the columns go to non-data persistent fields in list order, while lookup
        // fields get -1 because they are resolved on each read. For example, 3 columns with a
        // calculated field C and a lookup field L give C slot 3, L -1, and nSlots 4.
        int slot = int(columns.size());
        for (TField* p : d->persistent) {
            if (p->FieldKind == fkData) {
                // A persistent data field left without a slot had no matching column, so the
                // created fields and the bindings are undone, then the error is raised, prefixed
                // with the dataset name when it has one.
                if (p->Slot() < 0) {
                    for (TField* c : created) delete c;
                    for (TField* q : d->persistent) q->Bind(this, -1);
                    Raise((Name().isEmpty() ? QString() : Name() + QStringLiteral(": ")) +
                          QStringLiteral("Field '%1' not found").arg(p->FieldName));
                }
                continue;
            }
            p->Bind(this, p->FieldKind == fkLookup ? -1 : slot++);
            list.push_back(p);
        }
        for (TField* c : created) c->Bind(this, c->Slot());
        d->defaults = created;
        Fields.Assign(list, true);
        FieldDefs.Clear();
        for (const TFieldDef& c : columns) FieldDefs.List().push_back(c);
        d->nData = int(columns.size());
        d->nSlots = slot;
        // Rows from an earlier opening are dropped before the new source starts feeding the cache.
        d->ClearRows();
        d->source = std::move(src);
        d->sourceDone = false;
        ++d->generation;
        d->modified = false;
        d->BindFilter();
        d->state = dsBrowse;
        // The first row is fetched now so that pos and eof describe it before any event goes out.
        d->Ensure(0);
        d->pos = d->view.empty() ? -1 : 0;
        d->bof = true;
        d->eof = d->view.empty();
    } catch (...) {
        // Returns to the inactive state with only persistent fields listed; CloseCursor lets the
        // subclass release its cursor.
        d->source.reset();
        d->ClearRows();
        d->state = dsInactive;
        for (TField* f : d->defaults) delete f;
        d->defaults.clear();
        Fields.Assign(d->persistent, false);
        CloseCursor();
        throw;
    }
    DataEvent(deUpdateState);
    Fire(AfterOpen, this);
    // AfterScroll fires only when there is a row to be on.
    if (!d->view.empty()) Fire(AfterScroll, this);
}

// Closes without firing BeforeClose or AfterClose. The state change is announced before the
// default fields are freed, so links can drop their references to those fields first.
void TDataSet::CloseForRebuild() {
    const bool wasActive = d->state != dsInactive;
    d->state = dsInactive;
    d->tempStates.clear();
    d->peek = nullptr;
    if (wasActive && !d->destroying) DataEvent(deUpdateState);
    d->source.reset();
    CloseCursor();
    d->ClearRows();
    d->pos = -1;
    d->bof = d->eof = true;
    d->sourceDone = true;
    d->modified = false;
    d->appending = false;
    d->editBackup.clear();
    d->filterFields.clear();
    for (TField* f : d->persistent) f->Bind(this, -1);
    // The defaults are moved out and Fields is reassigned before deletion, so no list still names
    // a field while it is being deleted.
    std::vector<TField*> defaults = std::move(d->defaults);
    d->defaults.clear();
    Fields.Assign(d->persistent, false);
    for (TField* f : defaults) {
        f->Bind(nullptr, -1);
        delete f;
    }
}

// Empties the cache, logged changes included, without touching the source; sourceDone is left
// unchanged, so later navigation may still fetch further rows.
void TDataSet::RemoveAllRows() {
    CheckActive();
    if (d->state == dsEdit || d->state == dsInsert) Cancel();
    d->ClearRows();
    d->pos = -1;
    d->bof = d->eof = true;
    DataEvent(deDataSetChange);
}

void TDataSet::Close() {
    if (d->state == dsInactive) return;
    Fire(BeforeClose, this);
    CloseForRebuild();
    Fire(AfterClose, this);
}

// ---------------------------------------------------------------- navigation

void TDataSet::First() {
    // Any pending edit is posted or cancelled before the cursor moves.
    CheckBrowseMode();
    Fire(BeforeScroll, this);
    const int old = d->pos;
    d->pos = d->Ensure(0) ? 0 : -1;
    d->bof = true;
    d->eof = d->view.empty();
    // deDataSetChange goes out only when the index actually changed; CursorMoved and AfterScroll
    // run either way.
    if (old != d->pos) DataEvent(deDataSetChange);
    CursorMoved();
    Fire(AfterScroll, this);
}

void TDataSet::Last() {
    CheckBrowseMode();
    Fire(BeforeScroll, this);
    // Every row is fetched so that the last visible row is known; an empty view leaves pos at -1.
    d->FetchAll();
    const int old = d->pos;
    d->pos = int(d->view.size()) - 1;
    d->eof = true;
    d->bof = d->view.empty();
    if (old != d->pos) DataEvent(deDataSetChange);
    CursorMoved();
    Fire(AfterScroll, this);
}

// Moves one step at a time, fetching forward as needed, and returns the number of steps taken. For
// example, on index 8 of 10 rows, MoveBy(5) reaches index 9, then Ensure(10) fails, so eof is set
// and 1 is returned.
int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    Fire(BeforeScroll, this);
    int moved = 0;
    if (distance > 0) {
        // Moving forward clears bof, and eof is set only when a step fails, so landing exactly on
        // the last row leaves eof false until one more Next.
        d->bof = false;
        while (moved < distance) {
            if (d->Ensure(d->pos + 1)) {
                ++d->pos;
                ++moved;
            } else {
                d->eof = true;
                break;
            }
        }
    } else if (distance < 0) {
        d->eof = false;
        while (moved > distance) {
            if (d->pos > 0) {
                --d->pos;
                --moved;
            } else {
                d->bof = true;
                break;
            }
        }
    }
    if (d->view.empty()) d->bof = d->eof = true;
    if (moved != 0) {
        // The number of steps moved is passed to the links with the scroll event.
        DataEvent(deDataSetScroll, &moved);
        CursorMoved();
    }
    Fire(AfterScroll, this);
    return moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }
bool TDataSet::Eof() const { return d->state == dsInactive || d->eof; }
bool TDataSet::Bof() const { return d->state == dsInactive || d->bof; }

// Fetches every row and counts only the visible ones.
int TDataSet::RecordCount() {
    if (d->state == dsInactive) return 0;
    d->FetchAll();
    return int(d->view.size());
}

int TDataSet::RecNo() const {
    if (d->state == dsInactive || d->pos < 0) return -1;
    return d->pos + 1;
}

// Values below 1 are clamped to 1; a value past the end stops on the last row with eof set.
void TDataSet::SetRecNo(int recNo) {
    CheckActive();
    if (recNo < 1) recNo = 1;
    MoveBy(recNo - RecNo());
}

bool TDataSet::IsEmpty() {
    if (d->state == dsInactive) return true;
    // A pending insert counts as a record even though it has not been posted.
    if (d->state == dsInsert) return false;
    return !d->Ensure(0);
}

void TDataSet::FetchAll() { d->FetchAll(); }

// Searches only visible rows that are already fetched, and fires no events.
bool TDataSet::GotoRowId(qint64 rowId) {
    for (size_t i = 0; i < d->view.size(); ++i)
        if (d->view[i]->id == rowId) {
            d->pos = int(i);
            d->bof = d->eof = false;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- fields

TField* TDataSet::FieldByName(const QString& name) const { return Fields.FieldByName(name); }
TField* TDataSet::FindField(const QString& name) const { return Fields.FindField(name); }

QStringList TDataSet::FieldNames() const {
    QStringList l;
    for (TField* f : Fields.list_) l << f->FieldName;
    return l;
}

// Adding the same field twice is ignored. While inactive, Fields lists exactly the persistent
// fields; while open, a new field takes part from the next Open.
void TDataSet::PersistentFieldAdded(TField* f) {
    if (std::find(d->persistent.begin(), d->persistent.end(), f) == d->persistent.end()) d->persistent.push_back(f);
    if (d->state == dsInactive) Fields.Assign(d->persistent, false);
}

void TDataSet::FieldDestroyed(TField* f) {
    d->persistent.erase(std::remove(d->persistent.begin(), d->persistent.end(), f), d->persistent.end());
    d->defaults.erase(std::remove(d->defaults.begin(), d->defaults.end(), f), d->defaults.end());
    Fields.Remove(f);
    // The expression is rebound against the remaining fields; if that throws, the filter
    // expression is dropped, while filterText stays as it was.
    d->filterFields.clear();
    if (d->filter && d->state != dsInactive) {
        try { d->BindFilter(); } catch (const Exception&) { d->filter.reset(); }
    }
}

Variant TDataSet::GetFieldData(const TField* f) const {
    if (d->state == dsInactive) return Variant();
    // The active row is the peeked row when one is set, so filtering, calculation and lookup reads
    // see their candidate row.
    Row* r = d->Active();
    if (!r) return Variant();
    // The key fields are read from this dataset's active row, joined into a list when there is
    // more than one, and looked up in LookupDataSet.
    if (f->FieldKind == fkLookup) {
        if (!f->LookupDataSet || !f->LookupDataSet->GetActive()) return Variant();
        QStringList keys = SplitNames(f->KeyFields);
        QVariantList vals;
        for (const QString& k : keys) vals << FieldByName(k)->GetAsVariant();
        Variant key = vals.size() == 1 ? vals[0] : Variant(vals);
        return f->LookupDataSet->Lookup(f->LookupKeyFields, key, f->LookupResultField);
    }
    // A field with no slot in this row reads as null.
    if (f->Slot() < 0 || f->Slot() >= int(r->v.size())) return Variant();
    // The row's calculated values are computed at most once until a data change clears calcDone.
    if (f->Calculated()) d->CalcRow(r);
    return r->v[size_t(f->Slot())];
}

// The old value comes from, in order: the row's logged originals; null for a logged insert; null
// for the pending insert; the Edit snapshot for the pending edit; otherwise the current value.
// Calculated, lookup and unbound fields have no old value and return their current value.
Variant TDataSet::GetOldFieldData(const TField* f) const {
    Row* r = d->Active();
    if (!r || f->Slot() < 0 || f->Calculated() || f->FieldKind == fkLookup) return GetFieldData(f);
    const size_t s = size_t(f->Slot());
    if (!r->orig.empty()) return r->orig[s];
    if (r->status == usInserted) return Variant();
    if (d->state == dsInsert && r == d->Current() && !d->peek) return Variant();
    if (d->state == dsEdit && r == d->Current() && !d->editBackup.empty()) return d->editBackup[s];
    return r->v[s];
}

// Looks only at the current row while it is being inserted or edited, and returns false while a
// row is peeked. In insert mode any non-null value counts; in edit mode a change between null and
// non-null counts, as does a difference between two non-null values.
bool TDataSet::FieldBlobModified(const TField* f) const {
    Row* r = d->Current();
    if (!r || f->Slot() < 0 || d->peek) return false;
    const size_t s = size_t(f->Slot());
    if (d->state == dsInsert) return !VarIsNull(r->v[s]);
    if (d->state == dsEdit && !d->editBackup.empty()) {
        const Variant& a = r->v[s];
        const Variant& b = d->editBackup[s];
        if (VarIsNull(a) != VarIsNull(b)) return true;
        return !VarIsNull(a) && a != b;
    }
    return false;
}

void TDataSet::SetFieldData(TField* f, const Variant& v) {
    const TDataSetState s = d->State();
    const bool calc = f->Calculated();
    // Calculated fields may also be written in dsCalcFields and dsFilter; other fields need edit,
    // insert or dsSetKey mode and must be neither lookup nor read-only.
    if (calc) {
        if (s != dsCalcFields && s != dsEdit && s != dsInsert && s != dsFilter)
            Raise(QStringLiteral("Dataset not in edit or insert mode"));
    } else {
        if (s != dsEdit && s != dsInsert && s != dsSetKey) Raise(QStringLiteral("Dataset not in edit or insert mode"));
        if (f->FieldKind == fkLookup) Raise(QStringLiteral("Field '%1' cannot be modified").arg(f->GetDisplayLabel()));
        if (f->ReadOnly) Raise(QStringLiteral("Field '%1' cannot be modified").arg(f->GetDisplayLabel()));
    }
    Row* r = d->Active();
    if (!r || f->Slot() < 0) return;
    Variant& slot = r->v[size_t(f->Slot())];
    // While calculating, the value is only stored: no validation, no modified flag and no events.
    if (calc && s == dsCalcFields) {
        slot = v;
        return;
    }
    // The previous value is kept so that a failing OnValidate leaves the slot unchanged before the
    // error propagates.
    Variant old = slot;
    slot = v;
    if (f->OnValidate) {
        try {
            TFieldNotifyEvent h = f->OnValidate;
            h(f);
        } catch (...) {
            slot = old;
            throw;
        }
    }
    // Writing a calculated field neither marks the record modified nor invalidates the row's
    // calculated values.
    if (!calc) {
        d->modified = true;
        r->calcDone = false;
    }
    if (f->OnChange) {
        TFieldNotifyEvent h = f->OnChange;
        h(f);
    }
    DataEvent(deFieldChange, f);
}

// ---------------------------------------------------------------- editing

bool TDataSet::CanModify() const { return true; }
bool TDataSet::Modified() const { return d->modified; }

void TDataSet::UpdateRecord() {
    if (d->state != dsEdit && d->state != dsInsert) Raise(QStringLiteral("Dataset not in edit or insert mode"));
    // deUpdateRecord asks the links to push the values pending in their controls into the fields.
    DataEvent(deUpdateRecord);
}

// After the links flush, a modified record is posted and an untouched one cancelled, so navigation
// never leaves an edit pending.
void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (d->state == dsEdit || d->state == dsInsert) {
        UpdateRecord();
        if (d->modified) Post();
        else Cancel();
    }
}

namespace {
void CheckCanModify(const TDataSet* ds) {
    if (!ds->CanModify()) Raise(QStringLiteral("Cannot modify a read-only dataset"));
}
}  // namespace

// The new row goes before the current row in both rows and view, so pos, left unchanged, now
// points at it; with no current row, everything is fetched and the row goes at the end.
void TDataSet::Insert() {
    CheckActive();
    CheckCanModify(this);
    CheckBrowseMode();
    Fire(BeforeInsert, this);
    Fire(BeforeScroll, this);
    Row* r = d->NewRow();
    r->v.resize(size_t(d->nSlots));
    r->id = d->nextId++;
    r->arrival = d->nextArrival++;
    Row* raw = r;  // not in the cache until posted
    Row* cur = d->Current();
    if (cur) {
        int ri = d->IndexInRows(cur);
        d->rows.insert(d->rows.begin() + ri, r);
        d->view.insert(d->view.begin() + d->pos, raw);
    } else {
        d->FetchAll();
        d->rows.push_back(r);
        d->view.push_back(raw);
        d->pos = int(d->view.size()) - 1;
    }
    // Not appending, so a Cancel keeps the cursor where the row stood rather than jumping to the
    // last row.
    d->appending = false;
    d->bof = d->eof = false;
    d->editBackup.clear();
    d->state = dsInsert;
    DataEvent(deUpdateState);
    try {
        Fire(OnNewRecord, this);
    } catch (...) {
        // A failing OnNewRecord removes the new row and returns to browse before the error
        // propagates.
        d->RemoveRow(raw);
        d->pos = std::min(d->pos, int(d->view.size()) - 1);
        d->state = dsBrowse;
        DataEvent(deUpdateState);
        throw;
    }
    // Cleared after OnNewRecord, so defaults set by the handler alone do not count as a change,
    // and CheckBrowseMode cancels such a record instead of posting it.
    d->modified = false;
    DataEvent(deDataSetChange);
    Fire(AfterInsert, this);
    Fire(AfterScroll, this);
}

void TDataSet::Append() {
    CheckActive();
    CheckCanModify(this);
    CheckBrowseMode();
    Fire(BeforeInsert, this);
    Fire(BeforeScroll, this);
    // Every row is fetched first so the new row really is the last one.
    d->FetchAll();
    Row* r = d->NewRow();
    r->v.resize(size_t(d->nSlots));
    r->id = d->nextId++;
    r->arrival = d->nextArrival++;
    Row* raw = r;  // not in the cache until posted
    d->rows.push_back(r);
    d->view.push_back(raw);
    d->pos = int(d->view.size()) - 1;
    d->appending = true;
    d->bof = d->eof = false;
    d->editBackup.clear();
    d->state = dsInsert;
    DataEvent(deUpdateState);
    try {
        Fire(OnNewRecord, this);
    } catch (...) {
        d->RemoveRow(raw);
        d->pos = int(d->view.size()) - 1;
        d->state = dsBrowse;
        DataEvent(deUpdateState);
        throw;
    }
    d->modified = false;
    DataEvent(deDataSetChange);
    Fire(AfterInsert, this);
    Fire(AfterScroll, this);
}

void TDataSet::Edit() {
    CheckActive();
    // Already editing or inserting is a no-op; on an empty dataset Edit turns into Insert.
    if (d->state == dsEdit || d->state == dsInsert) return;
    if (!d->Ensure(0) || !d->Current()) {
        Insert();
        return;
    }
    CheckCanModify(this);
    CheckBrowseMode();
    Fire(BeforeEdit, this);
    // Snapshot used by Cancel, by GetOldFieldData and, on the first change, as the row's originals
    // at Post.
    d->editBackup = d->Current()->v;
    d->modified = false;
    d->state = dsEdit;
    DataEvent(deUpdateState);
    DataEvent(deRecordChange);
    Fire(AfterEdit, this);
}

void TDataSet::Post() {
    CheckActive();
    // Post in browse mode does nothing; any other state that is not edit or insert raises.
    if (d->state != dsEdit && d->state != dsInsert) {
        if (d->state == dsBrowse) return;
        Raise(QStringLiteral("Dataset not in edit or insert mode"));
    }
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    Fire(BeforePost, this);
    Row* r = d->Current();
    const bool inserting = d->state == dsInsert;
    // Required, writable, null data fields fail the post; a dataset that does not log changes
    // writes the row at once. On EDatabaseError, OnPostError chooses: daRetry repeats the checks
    // and the write, daAbort calls Abort, and anything else rethrows.
    for (;;) {
        try {
            for (TField* f : Fields.list_)
                if (f->Required && f->FieldKind == fkData && !f->ReadOnly && f->IsNull())
                    Raise(QStringLiteral("Field '%1' must have a value").arg(f->GetDisplayLabel()));
            if (!LogsChanges()) WriteRow(inserting ? ukInsert : ukModify);
            break;
        } catch (EDatabaseError& e) {
            TDataAction action = daFail;
            if (OnPostError) {
                TDataSetErrorEvent h = OnPostError;
                h(this, e, action);
            }
            if (action == daRetry) continue;
            if (action == daAbort) Abort();
            throw;
        }
    }
    if (r) {
        // A post of an insert marks the row inserted with a new seq. A first edit of an unmodified
        // row stores the snapshot as originals. A row already inserted or modified keeps its
        // status, originals and seq, so its originals stay as first read.
        if (LogsChanges()) {
            if (inserting) {
                r->status = usInserted;
                r->seq = d->nextSeq++;
            } else if (r->status == usUnmodified) {
                r->orig = d->editBackup;
                r->status = usModified;
                r->seq = d->nextSeq++;
            }
        } else {
            r->status = usUnmodified;
            r->orig.clear();
        }
        r->calcDone = false;
    }
    d->editBackup.clear();
    d->modified = false;
    d->appending = false;
    d->state = dsBrowse;
    // A posted row that no longer passes the filter leaves the view, and pos is clamped to the
    // remaining rows.
    if (r && d->filtered && !d->Visible(r)) {
        int vi = d->IndexInView(r);
        if (vi >= 0) d->view.erase(d->view.begin() + vi);
        d->pos = std::min(d->pos, int(d->view.size()) - 1);
        if (d->view.empty()) d->bof = d->eof = true;
    }
    RowPosted();
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    Fire(AfterPost, this);
}

void TDataSet::Cancel() {
    // Outside edit and insert mode Cancel does nothing.
    if (d->state != dsEdit && d->state != dsInsert) return;
    DataEvent(deCheckBrowseMode);
    Fire(BeforeCancel, this);
    const bool inserting = d->state == dsInsert;
    if (inserting) Fire(BeforeScroll, this);
    Row* r = d->Current();
    if (inserting) {
        if (r) {
            d->RemoveRow(r);
            // When appending, or when the removed row was last, the cursor goes to the last row;
            // otherwise pos now indexes the row that followed.
            if (d->appending || d->pos >= int(d->view.size())) d->pos = int(d->view.size()) - 1;
        }
        if (d->view.empty()) d->bof = d->eof = true;
    } else if (r && !d->editBackup.empty()) {
        r->v = d->editBackup;
        r->calcDone = false;
    }
    d->editBackup.clear();
    d->modified = false;
    d->appending = false;
    d->state = dsBrowse;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    Fire(AfterCancel, this);
    if (inserting) {
        CursorMoved();
        Fire(AfterScroll, this);
    }
}

void TDataSet::Delete() {
    CheckActive();
    // Deleting a pending insert just cancels it.
    if (d->state == dsInsert) {
        Cancel();
        return;
    }
    if (!d->Ensure(0) || !d->Current()) Raise(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckCanModify(this);
    DataEvent(deCheckBrowseMode);
    Fire(BeforeDelete, this);
    Fire(BeforeScroll, this);
    Row* r = d->Current();
    // A pending edit is discarded first, so the delete works on the values from before the edit.
    if (d->state == dsEdit) {
        if (!d->editBackup.empty()) r->v = d->editBackup;
        d->editBackup.clear();
        d->modified = false;
        d->state = dsBrowse;
        DataEvent(deUpdateState);
    }
    if (LogsChanges()) {
        // A logged insert that was never applied is simply dropped. Any other row keeps its first
        // originals, is marked deleted with a new seq, which places the deletion in apply order,
        // and leaves the view while staying in rows for ApplyChanges.
        if (r->status == usInserted) {
            d->RemoveRow(r);
        } else {
            if (r->status == usUnmodified) r->orig = r->v;
            r->status = usDeleted;
            r->seq = d->nextSeq++;
            int vi = d->IndexInView(r);
            if (vi >= 0) d->view.erase(d->view.begin() + vi);
        }
    } else {
        // Same retry loop as Post, driven by OnDeleteError.
        for (;;) {
            try {
                WriteRow(ukDelete);
                break;
            } catch (EDatabaseError& e) {
                TDataAction action = daFail;
                if (OnDeleteError) {
                    TDataSetErrorEvent h = OnDeleteError;
                    h(this, e, action);
                }
                if (action == daRetry) continue;
                if (action == daAbort) Abort();
                throw;
            }
        }
        d->RemoveRow(r);
    }
    // The cursor keeps its index, which now holds the following row, fetched if needed; if there
    // is none, it moves to the last row.
    if (!d->Ensure(d->pos)) d->pos = int(d->view.size()) - 1;
    d->bof = d->pos <= 0;
    d->eof = d->view.empty();
    DataEvent(deDataSetChange);
    Fire(AfterDelete, this);
    CursorMoved();
    Fire(AfterScroll, this);
}

// ---------------------------------------------------------------- locate and lookup

namespace {

// Two nulls match, and a null field also matches an empty string key. When either side is text or
// the options ask for it, string forms are compared: loPartialKey tests for a prefix,
// loCaseInsensitive ignores case, and numeric or date values that are equal as values match even
// when their strings differ.
bool Matches(const Variant& fieldValue, const Variant& key, TLocateOptions options) {
    const bool fn = VarIsNull(fieldValue), kn = VarIsNull(key);
    if (fn || kn) {
        if (fn && kn) return true;
        if (fn && VarIsStr(key) && key.toString().isEmpty()) return true;
        return false;
    }
    const bool text = VarIsStr(key) || VarIsStr(fieldValue);
    if (text || (options & (loCaseInsensitive | loPartialKey))) {
        // Non-text values with only loCaseInsensitive fall back to plain equality.
        if (!text && !(options & loPartialKey)) return VarEquals(fieldValue, key);
        const QString a = VarToStr(fieldValue), b = VarToStr(key);
        const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (options & loPartialKey) return a.startsWith(b, cs);
        if (VarIsNumeric(fieldValue) || VarIsNumeric(key) || VarIsDate(fieldValue) || VarIsDate(key)) {
            if (VarEquals(fieldValue, key)) return true;
        }
        return a.compare(b, cs) == 0;
    }
    return VarEquals(fieldValue, key);
}

}  // namespace

namespace {
int FindRow(TDataSet* ds, const std::vector<TField*>& fields, const QVariantList& keys, TLocateOptions options,
            int count, const std::function<Row*(int)>& rowAt, Row*& peek) {
    // A negative count means no limit; the scan stops when rowAt returns null, which the callers
    // do once fetching runs out.
    for (int i = 0; i < count || count < 0; ++i) {
        Row* r = rowAt(i);
        if (!r) break;
        Row* saved = peek;
        peek = r;
        bool ok = true;
        try {
            for (size_t k = 0; k < fields.size() && ok; ++k)
                ok = Matches(fields[k]->GetAsVariant(), keys.value(int(k)), options);
        } catch (...) {
            peek = saved;
            throw;
        }
        peek = saved;
        if (ok) return i;
    }
    (void)ds;
    return -1;
}
}  // namespace

// Scans visible rows from the first one, fetching as it goes. With no match, the position is
// unchanged and AfterScroll does not fire, although BeforeScroll already has.
bool TDataSet::Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options) {
    CheckBrowseMode();
    Fire(BeforeScroll, this);
    const QStringList names = SplitNames(keyFields);
    std::vector<TField*> fields;
    for (const QString& n : names) fields.push_back(FieldByName(n));
    const QVariantList keys = ValuesOf(keyValues, int(names.size()));
    int idx = FindRow(this, fields, keys, options, -1,
                      [&](int i) { return d->Ensure(i) ? d->view[size_t(i)] : nullptr; }, d->peek);
    if (idx < 0) return false;
    d->pos = idx;
    d->bof = d->eof = false;
    DataEvent(deDataSetChange);
    CursorMoved();
    Fire(AfterScroll, this);
    return true;
}

// Never moves the cursor and always matches exactly, since no options are passed. One result name
// returns its value, several return a list, and no match returns null.
Variant TDataSet::Lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields) {
    CheckActive();
    const QStringList names = SplitNames(keyFields);
    std::vector<TField*> fields;
    for (const QString& n : names) fields.push_back(FieldByName(n));
    const QVariantList keys = ValuesOf(keyValues, int(names.size()));
    int idx = FindRow(this, fields, keys, 0, -1,
                      [&](int i) { return d->Ensure(i) ? d->view[size_t(i)] : nullptr; }, d->peek);
    if (idx < 0) return Variant();
    Row* saved = d->peek;
    d->peek = d->view[size_t(idx)];
    Variant result;
    try {
        const QStringList res = SplitNames(resultFields);
        if (res.size() == 1) {
            result = FieldByName(res[0])->GetAsVariant();
        } else {
            QVariantList l;
            for (const QString& r : res) l << FieldByName(r)->GetAsVariant();
            result = Variant(l);
        }
    } catch (...) {
        d->peek = saved;
        throw;
    }
    d->peek = saved;
    return result;
}

// ---------------------------------------------------------------- bookmarks

QStringList TDataSet::IdentityFields() const {
    // Only the first data field serves as the bookmark key.
    for (TField* f : Fields.list_)
        if (f->FieldKind == fkData) return QStringList{f->FieldName};
    return {};
}

TBookmark TDataSet::GetBookmark() const {
    Row* r = d->Current();
    if (d->state == dsInactive || !r) return nullptr;
    // Records the generation, row id, view position and key values, so the row can be found again
    // after a reopen.
    auto b = std::make_shared<TBookmarkData>();
    b->generation = d->generation;
    b->rowId = r->id;
    b->position = d->pos;
    for (const QString& n : IdentityFields()) {
        TField* f = FindField(n);
        b->key << (f ? f->GetAsVariant() : Variant());
    }
    return b;
}


// Within the same generation the row id is searched, fetching forward, and -1 is returned if the
// source runs out first. After a reopen, the saved position is tried first if its key still
// matches, then the first row with an equal key; for example, a bookmark at position 4 with key 17
// returns 4 if view[4] still has key 17.
int TDataSet::Impl::FindBookmark(const TBookmark& bm) {
    if (!bm || state == dsInactive) return -1;
    if (bm->generation == generation) {
        for (size_t i = 0;; ++i) {
            if (!Ensure(int(i))) return -1;
            if (view[i]->id == bm->rowId) return int(i);
        }
    }
    // another opening: the same place with the same key, else the key anywhere
    const QStringList identity = self->IdentityFields();
    std::vector<TField*> fields;
    for (const QString& n : identity) {
        TField* f = self->FindField(n);
        if (!f) return -1;
        fields.push_back(f);
    }
    // No identity field, or a key count that differs from the field count, means the row cannot be
    // found.
    if (fields.empty() || bm->key.size() != int(fields.size())) return -1;
    auto same = [&](Row* r) {
        Row* saved = peek;
        peek = r;
        bool ok = true;
        for (size_t k = 0; k < fields.size() && ok; ++k) ok = VarEquals(fields[k]->GetAsVariant(), bm->key[int(k)]);
        peek = saved;
        return ok;
    };
    if (bm->position >= 0 && Ensure(bm->position) && same(view[size_t(bm->position)])) return bm->position;
    for (size_t i = 0; Ensure(int(i)); ++i)
        if (same(view[i])) return int(i);
    return -1;
}

bool TDataSet::BookmarkValid(const TBookmark& bm) const { return d->FindBookmark(bm) >= 0; }

void TDataSet::GotoBookmark(const TBookmark& bm) {
    CheckBrowseMode();
    const int idx = d->FindBookmark(bm);
    if (idx < 0) Raise(QStringLiteral("Record not found"));
    Fire(BeforeScroll, this);
    d->pos = idx;
    d->bof = d->eof = false;
    DataEvent(deDataSetChange);
    CursorMoved();
    Fire(AfterScroll, this);
}

// Null bookmarks sort first. When both are found, their view indexes decide. Otherwise the same
// generation and row id compare equal, and anything else is ordered by recorded position and never
// returns 0.
int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    if (!a && !b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    const int ia = d->FindBookmark(a), ib = d->FindBookmark(b);
    if (ia >= 0 && ib >= 0) return ia < ib ? -1 : (ia > ib ? 1 : 0);
    if (a->generation == b->generation && a->rowId == b->rowId) return 0;
    return a->position < b->position ? -1 : 1;
}

// ---------------------------------------------------------------- controls and data sources

void TDataSet::DisableControls() {
    // Only the outermost call resets pendingChange.
    if (d->disableCount++ == 0) d->pendingChange = false;
}

void TDataSet::EnableControls() {
    // Surplus calls are ignored; the outermost one sends a single deDataSetChange if an event was
    // held back and the dataset is still open.
    if (d->disableCount == 0) return;
    if (--d->disableCount > 0) return;
    if (d->pendingChange && d->state != dsInactive) {
        d->pendingChange = false;
        DataEvent(deDataSetChange);
    }
    d->pendingChange = false;
}

bool TDataSet::ControlsDisabled() const { return d->disableCount > 0; }

void TDataSet::DataEvent(TDataEvent event, const void* info) {
    if (d->destroying) return;
    // State changes always reach the links: a reopen frees the default fields,
    // and a link must not keep one while its controls are disabled.
    if (d->disableCount > 0 && event != deUpdateRecord && event != deCheckBrowseMode && event != deFocusControl &&
        event != deUpdateState) {
        d->pendingChange = true;
        return;
    }
    // Iterates over a copy and rechecks membership, because a link may detach a data source during
    // notification; detached sources are skipped.
    for (TDataSource* s : std::vector<TDataSource*>(d->sources)) {
        if (std::find(d->sources.begin(), d->sources.end(), s) == d->sources.end()) continue;
        s->NotifyDataLinks(event, info);
    }
}

void TDataSet::AttachDataSource(TDataSource* ds) {
    if (std::find(d->sources.begin(), d->sources.end(), ds) == d->sources.end()) d->sources.push_back(ds);
}

void TDataSet::DetachDataSource(TDataSource* ds) {
    d->sources.erase(std::remove(d->sources.begin(), d->sources.end(), ds), d->sources.end());
}

// ---------------------------------------------------------------- filters

QString TDataSet::GetFilter() const { return d->filterText; }

void TDataSet::SetFilter(const QString& text) {
    // The expression is parsed into a local first, so a parse error leaves the old text and filter
    // in place; blank text clears the filter.
    std::unique_ptr<db::FilterExpression> expr;
    if (!text.trimmed().isEmpty()) expr = std::make_unique<db::FilterExpression>(text);
    d->filterText = text;
    d->filter = std::move(expr);
    d->filterFields.clear();
    if (d->state != dsInactive) {
        d->BindFilter();
        // The view is rebuilt only while Filtered is on; otherwise the new expression waits for
        // SetFiltered.
        if (d->filtered) {
            CheckBrowseMode();
            d->RebuildView(d->Current());
            DataEvent(deDataSetChange);
        }
    }
}

bool TDataSet::GetFiltered() const { return d->filtered; }

void TDataSet::SetFiltered(const bool& on) {
    if (on == d->filtered) return;
    if (d->state != dsInactive) CheckBrowseMode();
    d->filtered = on;
    if (d->state != dsInactive) {
        // The current row stays current if it is still visible; otherwise the cursor goes to the
        // first visible row.
        Row* keep = d->Current();
        d->RebuildView(keep);
        if (d->pos < 0 || d->Current() != keep) {
            d->pos = d->view.empty() ? -1 : 0;
            d->bof = true;
        }
        DataEvent(deDataSetChange);
    }
}

// ---------------------------------------------------------------- refresh and sorting

void TDataSet::Refresh() {
    // Refuses while cached updates are pending. It reopens the cursor and refetches, then restores
    // the position from a bookmark, which is matched by key because the generation changed. The
    // columns from the reopen are not used, so fields keep their bindings. Controls stay disabled
    // throughout, and pendingChange is forced so exactly one deDataSetChange goes out at the end.
    CheckBrowseMode();
    if (UpdatesPending()) Raise(QStringLiteral("Cannot refresh a dataset with pending cached updates"));
    TBookmark bm = GetBookmark();
    DisableControls();
    try {
        d->source.reset();
        CloseCursor();
        std::vector<TFieldDef> columns;
        d->source = OpenCursor(columns);
        d->sourceDone = false;
        d->ClearRows();
        ++d->generation;
        d->Ensure(0);
        int idx = bm ? d->FindBookmark(bm) : -1;
        d->pos = idx >= 0 ? idx : (d->view.empty() ? -1 : 0);
        d->bof = d->pos <= 0;
        d->eof = d->view.empty();
    } catch (...) {
        EnableControls();
        throw;
    }
    d->pendingChange = true;
    EnableControls();
}

void TDataSet::SortRows(const QStringList& fieldNames, const std::vector<bool>& descending) {
    if (d->state == dsInactive) return;
    d->FetchAll();
    Row* keep = d->Current();
    // With no field names, the order of fetching and inserting is restored through arrival.
    if (fieldNames.isEmpty()) {
        std::stable_sort(d->rows.begin(), d->rows.end(),
                         [](Row* a, Row* b) { return a->arrival < b->arrival; });
    } else {
        std::vector<TField*> fields;
        for (const QString& n : fieldNames) fields.push_back(FieldByName(n));
        // Each row is peeked while its value is read, so calculated fields give that row's values.
        auto value = [&](Row* r, TField* f) {
            Row* saved = d->peek;
            d->peek = r;
            Variant v = f->GetAsVariant();
            d->peek = saved;
            return v;
        };
        auto less = [&](Row* a, Row* b) {
            for (size_t k = 0; k < fields.size(); ++k) {
                Variant x = value(a, fields[k]), y = value(b, fields[k]);
                int c = 0;
                // Nulls sort first; numbers and booleans compare numerically, dates by date value,
                // and anything else by string. For example, null, 10 and 2 sort ascending as null,
                // 2, 10 rather than as strings.
                if (VarIsNull(x) || VarIsNull(y)) c = VarIsNull(x) == VarIsNull(y) ? 0 : (VarIsNull(x) ? -1 : 1);
                else if ((VarIsNumeric(x) || x.typeId() == QMetaType::Bool) && (VarIsNumeric(y) || y.typeId() == QMetaType::Bool))
                    c = x.toDouble() < y.toDouble() ? -1 : (x.toDouble() > y.toDouble() ? 1 : 0);
                else if (VarIsDate(x) && VarIsDate(y)) {
                    double p = VarToDateTime(x), q = VarToDateTime(y);
                    c = p < q ? -1 : (p > q ? 1 : 0);
                } else
                    c = VarToStr(x).compare(VarToStr(y));
                // descending flips each key on its own; keys without an entry sort ascending, and
                // the stable sort keeps ties in their previous order.
                if (k < descending.size() && descending[k]) c = -c;
                if (c != 0) return c < 0;
            }
            return false;
        };
        std::stable_sort(d->rows.begin(), d->rows.end(), less);
    }
    d->RebuildView(keep);
    DataEvent(deDataSetChange);
}

// ---------------------------------------------------------------- cached updates

bool TDataSet::UpdatesPending() const {
    // posted changes only: a row still being edited is not in the cache yet
    for (Row* r : d->rows)
        if (r->status != usUnmodified) return true;
    return false;
}

// A pending insert reports inserted even before it is posted.
TUpdateStatus TDataSet::UpdateStatus() const {
    if (d->state == dsInsert) return usInserted;
    Row* r = d->Active();
    return r ? r->status : usUnmodified;
}

// Sorted by seq so changes are applied in the order they were made; deleted rows are included.
std::vector<qint64> TDataSet::ChangedRowIds() const {
    std::vector<Row*> changed;
    for (Row* r : d->rows)
        if (r->status != usUnmodified) changed.push_back(r);
    std::stable_sort(changed.begin(), changed.end(), [](Row* a, Row* b) { return a->seq < b->seq; });
    std::vector<qint64> ids;
    for (Row* r : changed) ids.push_back(r->id);
    return ids;
}

// Logged changes cannot be written unless a subclass overrides this or OnUpdateRecord handles the
// rows.
void TDataSet::ApplyRow(TUpdateKind) { Raise(QStringLiteral("Cannot modify a read-only dataset")); }

// Applies each logged row with that row peeked, so handlers and ApplyRow read its values.
// OnUpdateRecord, when set, replaces ApplyRow: uaFail raises and uaAbort aborts. On
// EDatabaseError, OnUpdateError may retry, abort or fail; any other action it chooses ends that
// row's handling. Every row not ending in an exception has its id recorded as applied.
int TDataSet::ApplyChanges(int maxErrors, std::vector<qint64>* applied) {
    int errors = 0;
    for (qint64 id : ChangedRowIds()) {
        Row* r = nullptr;
        for (Row* x : d->rows)
            if (x->id == id) r = x;
        if (!r) continue;
        const TUpdateKind kind = r->status == usInserted ? ukInsert : (r->status == usDeleted ? ukDelete : ukModify);
        Row* saved = d->peek;
        d->peek = r;
        try {
            for (;;) {
                TUpdateAction action = uaFail;
                try {
                    if (OnUpdateRecord) {
                        TUpdateRecordEvent h = OnUpdateRecord;
                        h(this, kind, action);
                        if (action == uaFail) Raise(QStringLiteral("Update failed"));
                        if (action == uaAbort) Abort();
                    } else {
                        ApplyRow(kind);
                        action = uaApplied;
                    }
                } catch (EDatabaseError& e) {
                    action = uaFail;
                    if (OnUpdateError) {
                        TUpdateErrorEvent h = OnUpdateError;
                        h(this, e, kind, action);
                    }
                    if (action == uaRetry) continue;
                    if (action == uaAbort) Abort();
                    if (action == uaFail) throw;
                }
                break;
            }
            if (applied) applied->push_back(id);
        } catch (EAbort&) {
            d->peek = saved;
            throw;
        } catch (Exception&) {
            d->peek = saved;
            ++errors;
            // A negative maxErrors never stops the loop; otherwise the failure that pushes the
            // count past the limit propagates, so with 0 the first failure does.
            if (maxErrors >= 0 && errors > maxErrors) throw;
            continue;
        } catch (...) {
            d->peek = saved;
            throw;
        }
        d->peek = saved;
    }
    return errors;
}

void TDataSet::ApplyUpdates() {
    CheckActive();
    CheckBrowseMode();
    // maxErrors 0 stops at the first failure, and the change log is not cleared here.
    ApplyChanges(0, nullptr);
}

// Applied deletions leave rows; any other applied row becomes unmodified and drops its originals.
void TDataSet::ClearChangeLogOf(const std::vector<qint64>& rowIds) {
    for (qint64 id : rowIds) {
        for (size_t i = 0; i < d->rows.size(); ++i) {
            Row* r = d->rows[i];
            if (r->id != id) continue;
            if (r->status == usDeleted) {
                d->rows.erase(d->rows.begin() + long(i));
            } else {
                r->status = usUnmodified;
                r->orig.clear();
                r->seq = 0;
            }
            break;
        }
    }
}

void TDataSet::CommitUpdates() {
    if (d->state == dsInactive) return;
    // Accepts every logged change locally without writing anything.
    ClearChangeLogOf(ChangedRowIds());
}

// Removes logged inserts, restores originals for modified and deleted rows and marks them
// unmodified; the view rebuild makes deleted rows visible again.
void TDataSet::CancelUpdates() {
    if (d->state == dsInactive) return;
    if (d->state == dsEdit || d->state == dsInsert) Cancel();
    Row* keep = d->Current();
    for (size_t i = 0; i < d->rows.size();) {
        Row* r = d->rows[i];
        if (r->status == usInserted) {
            if (keep == r) keep = nullptr;
            d->rows.erase(d->rows.begin() + long(i));
            continue;
        }
        if (r->status != usUnmodified) {
            if (!r->orig.empty()) r->v = r->orig;
            r->orig.clear();
            r->status = usUnmodified;
            r->seq = 0;
            r->calcDone = false;
        }
        ++i;
    }
    d->RebuildView(keep);
    DataEvent(deDataSetChange);
}

void TDataSet::RevertRecord() {
    CheckActive();
    if (d->state == dsEdit || d->state == dsInsert) Cancel();
    // Only the current row is reverted; deleted rows are not in view, so they cannot be reached
    // here.
    Row* r = d->Current();
    if (!r) return;
    if (r->status == usInserted) {
        d->RemoveRow(r);
        d->pos = std::min(d->pos, int(d->view.size()) - 1);
    } else if (r->status == usModified) {
        r->v = r->orig;
        r->orig.clear();
        r->status = usUnmodified;
        r->seq = 0;
        r->calcDone = false;
    }
    DataEvent(deDataSetChange);
}

// ---------------------------------------------------------------- peeking

TDataSet::TRecordPeek::TRecordPeek(TDataSet* ds, int recNo) : ds_(ds), saved_(ds->d->peek), valid_(false) {
    // recNo is 1-based over visible rows and fetched as needed; an out-of-range recNo leaves peek
    // unchanged and valid_ false. The destructor restores the saved peek, so peeks nest.
    if (ds->d->state != dsInactive && recNo >= 1 && ds->d->Ensure(recNo - 1)) {
        ds->d->peek = ds->d->view[size_t(recNo - 1)];
        valid_ = true;
    }
}

TDataSet::TRecordPeek::~TRecordPeek() { ds_->d->peek = static_cast<Row*>(const_cast<void*>(saved_)); }
