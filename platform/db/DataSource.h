#pragma once
// A data source publishes one dataset to the controls bound to it; each
// control holds a data link that the dataset's events reach through the
// source. Links are told of scrolling, record and field changes, state
// changes and the moment to write a pending edit (UpdateData, before Post).
#include "platform/db/DataSet.h"

class TDataLink;

using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
    ORVEX_CLASS(TDataSource, TComponent)
public:
    explicit TDataSource(TComponent* owner = nullptr);
    ~TDataSource() override;

    TDataSet* GetDataSet() const { return dataset_; }
    void SetDataSet(TDataSet* ds);
    db::Prop<TDataSource, TDataSet*, &TDataSource::GetDataSet, &TDataSource::SetDataSet> DataSet{this};
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(const bool& on);
    db::Prop<TDataSource, bool, &TDataSource::GetEnabled, &TDataSource::SetEnabled> Enabled{this};

    bool AutoEdit = true;     // a control's typing puts a browsing dataset into edit
    bool ReadOnly = false;    // every link of this source is read-only

    TDataSetState State() const;   // dsInactive without an active dataset or when disabled
    void Edit();                   // puts a browsing dataset into edit when AutoEdit allows
    bool IsLinkedTo(const TDataSet* ds) const;

    TDataChangeEvent OnDataChange;   // a field (Field set) or the whole row (Field null) changed, or the cursor moved
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;       // before Post: controls write their text

    // Internal
    void AddLink(TDataLink* l);
    void RemoveLink(TDataLink* l);
    void NotifyDataLinks(TDataEvent event, const void* info);
    void DataSetDestroyed();
    void Notification(TComponent* component, bool removing) override;
    const std::vector<TDataLink*>& Links() const { return links_; }

private:
    TDataSet* dataset_ = nullptr;
    bool enabled_ = true;
    TDataSetState lastState_ = dsInactive;
    std::vector<TDataLink*> links_;
};

// A control's (or a detail dataset's) connection to a data source. Override
// the virtual notifications; the defaults chain as the original's did:
// DataSetScrolled -> DataSetChanged -> RecordChanged(nullptr), LayoutChanged -> DataSetChanged.
class TDataLink : public TPersistent {
    ORVEX_CLASS(TDataLink, TPersistent)
public:
    TDataLink();
    ~TDataLink() override;

    TDataSource* GetDataSource() const { return source_; }
    void SetDataSource(TDataSource* ds);
    db::Prop<TDataLink, TDataSource*, &TDataLink::GetDataSource, &TDataLink::SetDataSource> DataSource{this};
    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(const bool& on);
    db::Prop<TDataLink, bool, &TDataLink::GetReadOnly, &TDataLink::SetReadOnly> ReadOnly{this};

    TDataSet* DataSet() const;
    bool Active() const;          // the source is enabled and its dataset is open
    bool Editing() const;         // the dataset is in edit or insert (and this link may write)
    // Puts a browsing dataset into edit when the link may write and AutoEdit
    // allows; true when the dataset is in edit or insert afterwards.
    bool Edit();
    void UpdateRecord();          // calls UpdateData, guarded against re-entry
    virtual bool CanModify() const;   // not read-only: link, source, dataset

    // Internal: the data source dispatches.
    void DataEvent(TDataEvent event, const void* info);

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance) { DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField** field) {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* field) {}
    virtual void UpdateData() {}
    void UpdateState();            // re-reads Active/Editing and calls ActiveChanged/EditingChanged

private:
    friend class TDataSource;
    TDataSource* source_ = nullptr;
    bool readOnly_ = false;
    bool active_ = false;
    bool editing_ = false;
    bool updating_ = false;
};

// The link of a control bound to one field.
class TFieldDataLink : public TDataLink {
    ORVEX_CLASS(TFieldDataLink, TDataLink)
public:
    TFieldDataLink() = default;

    QString GetFieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    db::Prop<TFieldDataLink, QString, &TFieldDataLink::GetFieldName, &TFieldDataLink::SetFieldName> FieldName{this};

    TField* Field() const { return field_; }   // nullptr while inactive or when the dataset has no such field
    TComponent* Control = nullptr;
    bool CanModify() const override;            // link rules and the field is not read-only
    bool Modified() const { return modified_; }
    void SetModified() { modified_ = true; }     // the control's text differs from the field
    void Reset();                               // forgets the control's text: OnDataChange again

    TNotifyEvent OnDataChange;      // show the field's value
    TNotifyEvent OnUpdateData;      // write the control's text into the field
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField** field) override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;

private:
    void UpdateField();
    QString fieldName_;
    TField* field_ = nullptr;
    bool modified_ = false;
};
