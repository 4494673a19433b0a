/*
 * Reads a provider query's result into memory and writes edits back through that query's update
 * object. Open resolves the provider and copies matching parameters into it. It then reads every
 * row into a vector that is handed to the base dataset as a row source, and closes the query
 * again. ApplyUpdates replays the base class's change log inside a transaction when none is open.
 * On success it commits and drops the applied rows from the log; on failure it rolls back and
 * leaves the log whole.
 */
#include "platform/db/ClientDataSet.h"

namespace {
// Hands out rows read in advance, in order, one per Fetch call; after the last row it returns
// false, which ends fetching in the base dataset.
class VectorRows : public TDataSet::RowSource {
public:
    explicit VectorRows(std::vector<std::vector<Variant>> rows) : rows_(std::move(rows)) {}
    bool Fetch(std::vector<Variant>& values) override {
        if (next_ >= rows_.size()) return false;
        // The stored row is moved out, so each row can be handed over only once.
        values = std::move(rows_[next_++]);
        return true;
    }

private:
    std::vector<std::vector<Variant>> rows_;
    size_t next_ = 0;
};
}  // namespace

TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner) {}
TClientDataSet::~TClientDataSet() {
    // CloseForRebuild closes without firing BeforeClose or AfterClose, so those handlers do not
    // run during destruction.
    if (GetActive()) CloseForRebuild();
}

// A query set with SetProvider wins over ProviderName. A TDataSetProvider whose DataSet is null, a
// component of any other kind, or no match at all ends in the error below.
TQuery* TClientDataSet::Provider() const {
    if (provider_) return provider_;
    if (!ProviderName.isEmpty() && Owner()) {
        TComponent* c = Owner()->FindComponent(ProviderName);
        if (auto* p = dynamic_cast<TDataSetProvider*>(c)) {
            if (p->DataSet) return p->DataSet;
        } else if (auto* q = dynamic_cast<TQuery*>(c)) {
            return q;
        }
    }
    throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
}

std::unique_ptr<TDataSet::RowSource> TClientDataSet::OpenCursor(std::vector<TFieldDef>& columns) {
    TQuery* q = Provider();
    // The query is closed first so the parameter values copied next take effect when it reopens;
    // parameters with no same-named counterpart in the query are skipped.
    q->Close();
    for (int i = 0; i < Params.Count(); ++i)
        if (TParam* p = q->Params.FindParam(Params[i]->Name)) p->Assign(*Params[i]);
    q->Open();
    std::vector<std::vector<Variant>> rows;
    try {
        for (TField* f : q->Fields) {
            TFieldDef d;
            d.Name = f->FieldName;
            d.DataType = f->DataType();
            d.Size = f->Size;
            columns.push_back(d);
        }
        const int n = q->FieldCount();
        // Controls attached to the query are not refreshed row by row while it is read; the catch
        // re-enables them so the disable count stays balanced on failure.
        q->DisableControls();
        q->First();
        while (!q->Eof()) {
            // Each row holds exactly FieldCount values in the query's field order, matching the
            // column definitions built above.
            std::vector<Variant> row(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) row[size_t(i)] = q->Fields[i]->GetAsVariant();
            rows.push_back(std::move(row));
            q->Next();
        }
        q->EnableControls();
    } catch (...) {
        q->EnableControls();
        q->Close();
        throw;
    }
    // The rows now live only in VectorRows, so the query is closed once reading is done.
    q->Close();
    return std::make_unique<VectorRows>(std::move(rows));
}

void TClientDataSet::ApplyRow(TUpdateKind kind) {
    TQuery* q = Provider();
    TUpdateSQL* u = q->GetUpdateObject();
    if (!u) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    u->ApplyFor(this, kind, q);
}

int TClientDataSet::ApplyUpdates(int maxErrors) {
    CheckActive();
    CheckBrowseMode();
    if (ChangedRowIds().empty()) return 0;
    TQuery* q = Provider();
    TDatabase* db = q->Database();
    if (!db->GetConnected()) db->Open();
    // A transaction is started here only when none is open, and only that transaction is committed
    // or rolled back below.
    const bool own = !db->InTransaction();
    if (own) db->StartTransaction();
    std::vector<qint64> applied;
    int errors = 0;
    try {
        errors = ApplyChanges(maxErrors, &applied);
    } catch (EAbort&) {
        if (own && db->InTransaction()) db->Rollback();
        throw;
    } catch (Exception&) {
        if (own && db->InTransaction()) db->Rollback();
        return maxErrors + 1;
    }
    if (own && db->InTransaction()) db->Commit();
    // Only rows that were applied leave the log; rows that failed within the allowed count stay
    // for a later attempt.
    ClearChangeLogOf(applied);
    return errors;
}

// Counts every row with a logged change, including deleted rows that are no longer in view.
int TClientDataSet::ChangeCount() const { return int(ChangedRowIds().size()); }
