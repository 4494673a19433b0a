/*
 * TDataSource stands between one dataset and a list of TDataLink objects: NotifyDataLinks passes
 * each event to every registered link and then fires the source's own handlers. A link joins
 * through SetDataSource, which calls AddLink, and leaves through RemoveLink. Each link caches
 * whether it is active and editing, so UpdateState calls ActiveChanged and EditingChanged only on
 * a real change. TFieldDataLink narrows a link to one field. It finds that field by name whenever
 * the link's activity or the dataset's layout changes. Its modified flag tells UpdateData whether
 * to write the control's text. Each destructor clears the pointer held by the other side.
 */
#include "platform/db/DataSource.h"
#include <algorithm>

// ---------------------------------------------------------------- TDataSource

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

// Detaching from the dataset comes first, so the dataset stops sending events while the links are
// being cleared.
TDataSource::~TDataSource() {
    if (dataset_) dataset_->DetachDataSource(this);
    dataset_ = nullptr;
    // The loop runs over a copy, so handlers called from UpdateState can change links_ without
    // breaking it. Clearing source_ first makes Active() false, so each active link gets
    // ActiveChanged. It also means the link's destructor will not call RemoveLink on this freed
    // source.
    for (TDataLink* l : std::vector<TDataLink*>(links_)) {
        l->source_ = nullptr;
        l->UpdateState();
    }
    links_.clear();
}

// Switching from one open dataset to another sends deUpdateState twice. First it goes out with
// dataset_ null, so the links go inactive. Then it goes out with the new dataset, so they turn
// active again. A TFieldDataLink therefore looks up its field again in the new dataset.
void TDataSource::SetDataSet(TDataSet* ds) {
    if (ds == dataset_) return;
    if (dataset_) {
        dataset_->DetachDataSource(this);
        dataset_ = nullptr;
        NotifyDataLinks(deUpdateState, nullptr);
    }
    dataset_ = ds;
    if (ds) {
        ds->AttachDataSource(this);
        NotifyDataLinks(deUpdateState, nullptr);
    }
}

// Only deUpdateState is sent here. State() returns dsInactive while the source is disabled, so the
// links see themselves as inactive.
void TDataSource::SetEnabled(const bool& on) {
    if (on == enabled_) return;
    enabled_ = on;
    NotifyDataLinks(deUpdateState, nullptr);
}

TDataSetState TDataSource::State() const {
    if (!dataset_ || !enabled_) return dsInactive;
    return dataset_->State();
}

// Nothing happens unless AutoEdit is set and the dataset is browsing. A dataset already in dsEdit
// or dsInsert is left as it is.
void TDataSource::Edit() {
    if (AutoEdit && State() == dsBrowse) dataset_->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet* ds) const {
    // a dataset is linked to this source when it is a detail of it
    for (TDataLink* l : links_)
        if (l->DataSet() == ds) return true;
    // With no registered links, the result is false for any ds.
    return false;
}

// A link that is already registered is not added again, so it gets each event once.
void TDataSource::AddLink(TDataLink* l) {
    if (std::find(links_.begin(), links_.end(), l) == links_.end()) links_.push_back(l);
}

// Every copy of l is removed. A link that is not in the list leaves it unchanged.
void TDataSource::RemoveLink(TDataLink* l) { links_.erase(std::remove(links_.begin(), links_.end(), l), links_.end()); }

void TDataSource::NotifyDataLinks(TDataEvent event, const void* info) {
    // The loop walks a snapshot and checks membership again before each call. A link removed by an
    // earlier link's handler is skipped, and a link added during the dispatch waits for the next
    // event.
    auto each = [&](const std::function<void(TDataLink*)>& fn) {
        for (TDataLink* l : std::vector<TDataLink*>(links_))
            if (std::find(links_.begin(), links_.end(), l) != links_.end()) fn(l);
    };
    // deUpdateState goes out even while the source is inactive, because that is how links learn
    // they have become inactive. OnStateChange fires only when the state differs from the last one
    // seen, so an Edit followed by a Cancel gives two calls.
    if (event == deUpdateState) {
        const TDataSetState s = State();
        const bool changed = s != lastState_;
        lastState_ = s;
        each([&](TDataLink* l) { l->DataEvent(event, info); });
        if (changed && OnStateChange) {
            // The handler is copied before the call, so it stays valid if a handler reassigns
            // OnStateChange.
            TNotifyEvent h = OnStateChange;
            h(this);
        }
        return;
    }
    // Any other event is dropped, for links and handlers alike, while the dataset is closed or the
    // source is disabled.
    if (State() == dsInactive) return;
    each([&](TDataLink* l) { l->DataEvent(event, info); });
    switch (event) {
    case deFieldChange: case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
        if (OnDataChange) {
            TDataChangeEvent h = OnDataChange;
            // Only deFieldChange passes info on as the field. Record, dataset, scroll and layout
            // changes report a null field.
            h(this, event == deFieldChange ? static_cast<TField*>(const_cast<void*>(info)) : nullptr);
        }
        break;
    case deUpdateRecord:
        if (OnUpdateData) {
            TNotifyEvent h = OnUpdateData;
            h(this);
        }
        break;
    default:
        break;
    }
}

// This clears dataset_ without calling DetachDataSource, then tells the links the source is now
// inactive.
void TDataSource::DataSetDestroyed() {
    dataset_ = nullptr;
    NotifyDataLinks(deUpdateState, nullptr);
}

void TDataSource::Notification(TComponent* component, bool removing) {
    TComponent::Notification(component, removing);
}

// ---------------------------------------------------------------- TDataLink

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
    // Removing itself here means the source never dispatches to a freed link.
    if (source_) source_->RemoveLink(this);
    source_ = nullptr;
}

void TDataLink::SetDataSource(TDataSource* ds) {
    if (ds == source_) return;
    if (source_) source_->RemoveLink(this);
    source_ = ds;
    if (ds) ds->AddLink(this);
    // This runs even when ds is null, so a link moved to no source gets ActiveChanged if it was
    // active.
    UpdateState();
}

void TDataLink::SetReadOnly(const bool& on) {
    if (on == readOnly_) return;
    readOnly_ = on;
    UpdateState();
}

TDataSet* TDataLink::DataSet() const { return source_ ? source_->GetDataSet() : nullptr; }

bool TDataLink::Active() const { return source_ && source_->State() != dsInactive; }

bool TDataLink::Editing() const {
    if (!source_) return false;
    const TDataSetState s = source_->State();
    return (s == dsEdit || s == dsInsert) && !readOnly_;
}

bool TDataLink::CanModify() const {
    // Every layer must allow writing: the link, the source, and a present dataset. A null
    // DataSet() gives false.
    return !readOnly_ && source_ && !source_->ReadOnly && DataSet() && DataSet()->CanModify();
}

bool TDataLink::Edit() {
    // The source adds its own conditions, AutoEdit and dsBrowse. The result reads the state
    // afterwards, so it is true when the dataset was already editing.
    if (CanModify()) source_->Edit();
    return Editing();
}

void TDataLink::UpdateRecord() {
    // updating_ blocks re-entry. DataEvent also checks it to hold back RecordChanged, so the
    // link's own writes to fields do not reload the control. On an exception the flag is reset
    // before rethrowing, so later calls still work.
    if (updating_) return;
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TDataLink::UpdateState() {
    // Active is checked before Editing, so ActiveChanged always comes before EditingChanged within
    // one update.
    const bool a = Active();
    if (a != active_) {
        active_ = a;
        ActiveChanged();
    }
    const bool e = Editing();
    if (e != editing_) {
        editing_ = e;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent event, const void* info) {
    switch (event) {
    case deFieldChange:
        if (!updating_) RecordChanged(static_cast<TField*>(const_cast<void*>(info)));
        break;
    case deRecordChange:
        if (!updating_) RecordChanged(nullptr);
        break;
    case deDataSetChange: DataSetChanged(); break;
    // The scroll distance arrives as a pointer to an int. A null info counts as a distance of 0.
    case deDataSetScroll: DataSetScrolled(info ? *static_cast<const int*>(info) : 0); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deUpdateState: UpdateState(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    // FocusControl receives the address of the field pointer, so a link can change the caller's
    // value.
    case deFocusControl: FocusControl(static_cast<TField**>(const_cast<void*>(info))); break;
    }
}

// ---------------------------------------------------------------- TFieldDataLink

void TFieldDataLink::SetFieldName(const QString& name) {
    if (name == fieldName_) return;
    fieldName_ = name;
    UpdateField();
}

void TFieldDataLink::UpdateField() {
    TField* f = nullptr;
    // The field is looked up only while the link is active and the name is non-empty; otherwise it
    // stays null. RecordChanged(nullptr) then tells the control to show the new field, or none.
    if (Active() && !fieldName_.isEmpty()) f = DataSet()->FindField(fieldName_);
    field_ = f;
    RecordChanged(nullptr);
}

// A null field does not block writing. Only a field that is present and read-only does.
bool TFieldDataLink::CanModify() const { return TDataLink::CanModify() && (!field_ || field_->CanModify()); }

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::ActiveChanged() {
    UpdateField();
    if (OnActiveChange) {
        TNotifyEvent h = OnActiveChange;
        h(this);
    }
}

void TFieldDataLink::EditingChanged() {
    if (OnEditingChange) {
        TNotifyEvent h = OnEditingChange;
        h(this);
    }
}

void TFieldDataLink::FocusControl(TField** field) {
    // The caller's pointer is set to null only when it names this link's field. Any other field is
    // left unchanged.
    if (field && *field && *field == field_) *field = nullptr;
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* field) {
    // A change to some other field is ignored. A null field means the whole record changed, and
    // the control's pending text is dropped.
    if (field && field != field_) return;
    modified_ = false;
    if (OnDataChange) {
        TNotifyEvent h = OnDataChange;
        h(this);
    }
}

void TFieldDataLink::UpdateData() {
    // Without SetModified no text is written. A link with no field still clears the flag but calls
    // no handler.
    if (!modified_) return;
    if (field_ && OnUpdateData) {
        TNotifyEvent h = OnUpdateData;
        h(this);
    }
    modified_ = false;
}
