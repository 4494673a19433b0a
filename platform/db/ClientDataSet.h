#pragma once
// A client dataset: Open fetches every row of its provider's query (which is
// closed again), edits are kept in a change log, and ApplyUpdates writes the
// log through the provider query's update object.
#include "platform/db/Query.h"

// Names the query a client dataset reads (ProviderName finds it among the
// client dataset's owner's components).
class TDataSetProvider : public TComponent {
    ORVEX_CLASS(TDataSetProvider, TComponent)
public:
    explicit TDataSetProvider(TComponent* owner = nullptr) : TComponent(owner) {}
    TQuery* DataSet = nullptr;
};

class TClientDataSet : public TDataSet {
    ORVEX_CLASS(TClientDataSet, TDataSet)
public:
    explicit TClientDataSet(TComponent* owner = nullptr);
    ~TClientDataSet() override;

    // A TDataSetProvider or a TQuery among the owner's components.
    QString ProviderName;
    void SetProvider(TQuery* query) { provider_ = query; }
    TQuery* Provider() const;      // raises "Missing data provider or data packet" when none

    TParams Params;                // copied into the provider query's parameters of the same name at Open

    // Writes the change log; returns the number of rows that failed. The
    // applied rows leave the log. With more failures than maxErrors (-1: any
    // number) nothing is kept: the writes are rolled back and the log stays
    // whole. Runs in a transaction of its own unless one is open.
    int ApplyUpdates(int maxErrors);
    int ChangeCount() const;
    void MergeChangeLog() { CommitUpdates(); }
    bool CanModify() const override { return true; }

protected:
    std::unique_ptr<RowSource> OpenCursor(std::vector<TFieldDef>& columns) override;
    bool LogsChanges() const override { return true; }
    void ApplyRow(TUpdateKind kind) override;

private:
    TQuery* provider_ = nullptr;
};
