/*
 * Implements the field objects that read and write one column of the dataset's current record.
 * Typed setters go through SetAsVariant, which runs the subclass's Normalize (parsing text,
 * turning empty into Null, truncating) and then hands the result to the dataset's SetFieldData;
 * getters read GetFieldData and convert. Edit and display text come from an OnGetText handler when
 * one is set, otherwise from the subclass's FormatText. The file also maps between TFieldType, the
 * driver's FieldType and Variant types, picks the field class for a type, and implements the
 * TFields and TFieldDefs lists with case-insensitive name lookup.
 */
#include "platform/db/DataSet.h"
#include "platform/db/MaskUtils.h"
#include "platform/rtl/Format.h"
#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <cmath>

namespace {

[[noreturn]] void Raise(const QString& m) { throw EDatabaseError(m); }

// Error messages name the field by its display label.
QString FieldNameOf(const TField* f) { return f->GetDisplayLabel(); }

// Parses with the format settings first; when that fails it strips every thousand separator and
// tries again. For example, with ',' as the separator, "1,234.5" is retried as "1234.5". Text that
// still fails raises EConvertError.
double ParseFloat(const QString& text) {
    const QString s = text.trimmed();
    double v = 0;
    if (TryStrToFloat(s, v)) return v;
    QString t = s;
    t.remove(FormatSettings().ThousandSeparator);
    if (TryStrToFloat(t, v)) return v;
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
}

// Accepts only a plain whole number after trimming. "1.0" and "1,000" both raise EConvertError.
qint64 ParseInt(const QString& text) {
    const QString s = text.trimmed();
    bool ok = false;
    qint64 v = s.toLongLong(&ok);
    if (ok) return v;
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

}  // namespace

QString FieldTypeName(TFieldType t) {
    // The array is indexed by the enum's integer value, so its order has to follow TFieldType's
    // declaration.
    static const char* names[] = {"ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat",
                                  "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes",
                                  "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftFixedChar",
                                  "ftWideString", "ftLargeint", "ftOraBlob", "ftOraClob", "ftVariant", "ftTimeStamp",
                                  "ftFMTBcd"};
    return QString::fromLatin1(names[int(t)]);
}

// Several field types fold into one driver type. All date and time kinds send Date, except
// ftTimeStamp, which sends DateTime.
db::FieldType ToDriverType(TFieldType t) {
    switch (t) {
    case ftString: case ftFixedChar: case ftWideString: return db::FieldType::String;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: return db::FieldType::Integer;
    case ftLargeint: return db::FieldType::LargeInt;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return db::FieldType::Float;
    case ftDate: case ftTime: case ftDateTime: return db::FieldType::Date;
    case ftTimeStamp: return db::FieldType::DateTime;
    case ftBoolean: return db::FieldType::Boolean;
    case ftMemo: case ftFmtMemo: case ftOraClob: return db::FieldType::Memo;
    case ftBlob: case ftGraphic: case ftOraBlob: case ftBytes: case ftVarBytes: return db::FieldType::Blob;
    default: return db::FieldType::Unknown;
    }
}

// The driver's Date becomes ftDateTime rather than ftDate, because the driver delivers DATE values
// with their time part.
TFieldType FromDriverType(db::FieldType t) {
    switch (t) {
    case db::FieldType::String: return ftString;
    case db::FieldType::Integer: return ftInteger;
    case db::FieldType::LargeInt: return ftLargeint;
    case db::FieldType::Float: return ftFloat;
    case db::FieldType::Date: return ftDateTime;
    case db::FieldType::DateTime: return ftDateTime;
    case db::FieldType::Boolean: return ftBoolean;
    case db::FieldType::Memo: return ftMemo;
    case db::FieldType::Blob: return ftBlob;
    case db::FieldType::Unknown: break;
    }
    return ftUnknown;
}

// Null gives ftUnknown. Every type not listed, strings included, falls to ftString.
TFieldType FieldTypeOfVariant(const Variant& v) {
    if (VarIsNull(v)) return ftUnknown;
    switch (v.typeId()) {
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort: return ftInteger;
    case QMetaType::LongLong: case QMetaType::ULongLong: return ftLargeint;
    case QMetaType::Double: case QMetaType::Float: return ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    default: return ftString;
    }
}

Variant VarArrayOf(const QVariantList& values) { return Variant(values); }

// Any type not listed gets a TStringField. ftTimeStamp gets a TDateTimeField.
TField* CreateFieldOfType(TFieldType type, TComponent* owner) {
    switch (type) {
    case ftSmallint: return new TSmallintField(owner);
    case ftInteger: case ftWord: case ftAutoInc: return new TIntegerField(owner);
    case ftLargeint: return new TLargeintField(owner);
    case ftFloat: return new TFloatField(owner);
    case ftCurrency: return new TCurrencyField(owner);
    case ftBCD: case ftFMTBcd: return new TBCDField(owner);
    case ftBoolean: return new TBooleanField(owner);
    case ftDate: return new TDateField(owner);
    case ftTime: return new TTimeField(owner);
    case ftDateTime: case ftTimeStamp: return new TDateTimeField(owner);
    case ftMemo: case ftFmtMemo: case ftOraClob: return new TMemoField(owner);
    case ftBlob: case ftGraphic: case ftOraBlob: case ftBytes: case ftVarBytes: return new TBlobField(owner);
    case ftWideString: return new TWideStringField(owner);
    default: return new TStringField(owner);
    }
}

// ---------------------------------------------------------------- TField

TField::TField(TComponent* owner) : TComponent(owner) {}
TField::TField(TComponent* owner, TFieldType type) : TComponent(owner), dataType_(type) {}

// Tells the dataset so it stops referring to this field.
TField::~TField() {
    if (dataset_) dataset_->FieldDestroyed(this);
}

// Both the old and the new dataset are checked with CheckInactive. Reattaching to the same dataset
// does nothing. A field attached this way becomes persistent, and its slot_ is reset to -1.
void TField::SetDataSet(TDataSet* ds) {
    if (ds == dataset_) return;
    if (dataset_) {
        dataset_->CheckInactive();
        dataset_->FieldDestroyed(this);
    }
    if (ds) ds->CheckInactive();
    dataset_ = ds;
    slot_ = -1;
    persistent_ = true;
    if (ds) ds->PersistentFieldAdded(this);
}

Variant TField::GetAsVariant() const { return dataset_ ? dataset_->GetFieldData(this) : Variant(); }

// Every typed setter ends here. Normalize converts the value to the field's type first.
void TField::SetAsVariant(const Variant& v) { WriteValue(Normalize(v)); }

// Bypasses Normalize and raises when the field has no dataset.
void TField::WriteValue(const Variant& v) {
    if (!dataset_) Raise(QStringLiteral("Field '%1' has no dataset").arg(FieldNameOf(this)));
    dataset_->SetFieldData(this, v);
}

QString TField::GetAsString() const { return VarToStr(GetAsVariant()); }
// An empty string is stored as Null.
void TField::SetAsString(const QString& v) { SetAsVariant(v.isEmpty() ? Variant() : Variant(v)); }
int TField::GetAsInteger() const { return int(VarToInt(GetAsVariant())); }
void TField::SetAsInteger(const int& v) { SetAsVariant(Variant(v)); }
qint64 TField::GetAsLargeInt() const { return VarToInt(GetAsVariant()); }
void TField::SetAsLargeInt(const qint64& v) { SetAsVariant(Variant(v)); }
double TField::GetAsFloat() const { return VarToFloat(GetAsVariant()); }
void TField::SetAsFloat(const double& v) { SetAsVariant(Variant(v)); }
TDateTime TField::GetAsDateTime() const { return VarToDateTime(GetAsVariant()); }
void TField::SetAsDateTime(const TDateTime& v) { SetAsVariant(VarFromDateTime(v)); }
bool TField::GetAsBoolean() const { return VarToBool(GetAsVariant()); }
void TField::SetAsBoolean(const bool& v) { SetAsVariant(Variant(v)); }

// A set OnGetText handler replaces the formatting entirely. It is called with false to ask for
// edit text.
QString TField::GetText() const {
    QString text;
    if (OnGetText) {
        OnGetText(const_cast<TField*>(this), text, false);
        return text;
    }
    return FormatText(GetAsVariant(), false);
}

void TField::SetText(const QString& v) {
    if (OnSetText) OnSetText(this, v);
    else SetAsString(v);
}

// The same as GetText, but OnGetText and FormatText are asked for display text.
QString TField::DisplayText() const {
    QString text;
    if (OnGetText) {
        OnGetText(const_cast<TField*>(this), text, true);
        return text;
    }
    return FormatText(GetAsVariant(), true);
}

QString TField::FormatText(const Variant& v, bool) const { return VarToStr(v); }

// Uses an explicit display width if set, else Size, else 10.
int TField::GetDisplayWidth() const {
    if (displayWidth_ > 0) return displayWidth_;
    return Size > 0 ? Size : 10;
}

bool TField::IsNull() const { return VarIsNull(GetAsVariant()); }

Variant TField::OldValue() const { return dataset_ ? dataset_->GetOldFieldData(this) : Variant(); }

int TField::Index() const { return dataset_ ? dataset_->Fields.IndexOf(this) : -1; }

// Lookup fields and read-only fields are never modifiable, nor is a field whose dataset refuses
// modification.
bool TField::CanModify() const {
    return !ReadOnly && FieldKind != fkLookup && dataset_ && dataset_->CanModify();
}

// The event argument is the address of a pointer to this field.
void TField::FocusControl() {
    if (!dataset_) return;
    TField* self = this;
    dataset_->DataEvent(deFocusControl, &self);
}

// Besides edit and insert, the calc-fields, filter and set-key states also permit writes.
void TField::CheckEditing() const {
    if (!dataset_) Raise(QStringLiteral("Field '%1' has no dataset").arg(FieldNameOf(this)));
    TDataSetState s = dataset_->State();
    if (s != dsEdit && s != dsInsert && s != dsCalcFields && s != dsFilter && s != dsSetKey)
        Raise(QStringLiteral("Dataset not in edit or insert mode"));
}

// ---------------------------------------------------------------- text

TStringField::TStringField(TComponent* owner) : TField(owner, ftString) { Size = 20; }

// String values are returned as stored. Other variants go through VarToStr, and Null gives an
// empty string.
QString TStringField::GetAsString() const {
    Variant v = GetAsVariant();
    if (VarIsNull(v)) return QString();
    if (v.typeId() == QMetaType::QString) return v.toString();
    return VarToStr(v);
}

// The edit mask shapes only display text. Edit text is the raw string.
QString TStringField::FormatText(const Variant& v, bool display) const {
    if (VarIsNull(v)) return QString();
    const QString s = v.typeId() == QMetaType::QString ? v.toString() : VarToStr(v);
    if (display && !EditMask.isEmpty()) return FormatMaskText(EditMask, s);
    return s;
}

// Converts the value to text, turns empty into Null and cuts to Size characters. With the default
// Size of 20, a 25-character string keeps its first 20.
Variant TStringField::Normalize(const Variant& v) const {
    if (VarIsNull(v)) return Variant();
    QString s = v.typeId() == QMetaType::QString ? v.toString() : VarToStr(v);
    if (s.isEmpty()) return Variant();
    if (Size > 0 && s.size() > Size) s.truncate(Size);
    return Variant(s);
}

// ---------------------------------------------------------------- numbers

QString TNumericField::FormatText(const Variant& v, bool display) const {
    if (VarIsNull(v)) return QString();
    const QString& fmt = display ? DisplayFormat : EditFormat;
    if (!fmt.isEmpty()) return FormatFloat(fmt, VarToFloat(v));
    return VarToStr(Variant(VarToInt(v)));
}

// Blank text clears the field. Other text must parse as a whole number, so "12abc" raises
// EConvertError.
void TIntegerField::SetAsString(const QString& v) {
    if (v.trimmed().isEmpty()) Clear();
    else SetAsVariant(Variant(ParseInt(v)));
}

// Strings are trimmed and parsed, with blank giving Null. Other values go through VarToInt. The
// result is stored as an int.
Variant TIntegerField::Normalize(const Variant& v) const {
    if (VarIsNull(v)) return Variant();
    if (VarIsStr(v)) {
        QString s = v.toString().trimmed();
        if (s.isEmpty()) return Variant();
        return Variant(int(ParseInt(s)));
    }
    return Variant(int(VarToInt(v)));
}

// Blank text clears the field. Other text must parse as a whole number.
void TLargeintField::SetAsString(const QString& v) {
    if (v.trimmed().isEmpty()) Clear();
    else SetAsVariant(Variant(ParseInt(v)));
}

// Like the integer field, but the 64-bit result is kept.
Variant TLargeintField::Normalize(const Variant& v) const {
    if (VarIsNull(v)) return Variant();
    if (VarIsStr(v)) {
        QString s = v.toString().trimmed();
        if (s.isEmpty()) return Variant();
        return Variant(ParseInt(s));
    }
    return Variant(VarToInt(v));
}

// Blank text clears the field. Other text goes through ParseFloat, which also accepts thousand
// separators.
void TFloatField::SetAsString(const QString& v) {
    if (v.trimmed().isEmpty()) Clear();
    else SetAsVariant(Variant(ParseFloat(v)));
}

// Strings are parsed with ParseFloat, with blank giving Null. Other values go through VarToFloat.
Variant TFloatField::Normalize(const Variant& v) const {
    if (VarIsNull(v)) return Variant();
    if (VarIsStr(v)) {
        QString s = v.toString().trimmed();
        if (s.isEmpty()) return Variant();
        return Variant(ParseFloat(s));
    }
    return Variant(VarToFloat(v));
}

// Checks in order: the format for the requested mode, then Currency, then FloatToStr. With
// Currency set and no formats, 1.5 gives "1.50" as edit text. As display text it gives the
// currency string, a space, and the number formatted with "#,##0.00".
QString TFloatField::FormatText(const Variant& v, bool display) const {
    if (VarIsNull(v)) return QString();
    const double d = VarToFloat(v);
    if (display && !DisplayFormat.isEmpty()) return FormatFloat(DisplayFormat, d);
    if (!display && !EditFormat.isEmpty()) return FormatFloat(EditFormat, d);
    if (Currency) {
        if (display) return FormatSettings().CurrencyString + QLatin1Char(' ') + FormatFloat(QStringLiteral("#,##0.00"), d);
        return FormatFloat(QStringLiteral("0.00"), d);
    }
    return FloatToStr(d);
}

// ---------------------------------------------------------------- booleans

QString TBooleanField::GetAsString() const {
    Variant v = GetAsVariant();
    if (VarIsNull(v)) return QString();
    return FormatText(v, true);
}

// Non-blank text stays a string, so Normalize can match it against DisplayValues.
void TBooleanField::SetAsString(const QString& v) { SetAsVariant(v.trimmed().isEmpty() ? Variant() : Variant(v)); }

// Text is matched case-insensitively. It is checked first against the two ';'-separated parts of
// DisplayValues, then against true/1 and false/0. With DisplayValues "Yes;No", "yes" gives true,
// "NO" gives false, "1" gives true, and "maybe" raises EConvertError.
Variant TBooleanField::Normalize(const Variant& v) const {
    if (VarIsNull(v)) return Variant();
    if (VarIsStr(v)) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return Variant();
        const QStringList parts = DisplayValues.split(';');
        if (!parts.isEmpty() && s.compare(parts[0], Qt::CaseInsensitive) == 0) return Variant(true);
        if (parts.size() > 1 && s.compare(parts[1], Qt::CaseInsensitive) == 0) return Variant(false);
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1")) return Variant(true);
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0")) return Variant(false);
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(s));
    }
    return Variant(VarToBool(v));
}

// When DisplayValues has fewer than two parts, the missing ones read "True" and "False".
QString TBooleanField::FormatText(const Variant& v, bool) const {
    if (VarIsNull(v)) return QString();
    const QStringList parts = DisplayValues.split(';');
    const bool b = VarToBool(v);
    if (b) return parts.value(0, QStringLiteral("True"));
    return parts.value(1, QStringLiteral("False"));
}

// ---------------------------------------------------------------- dates

void TDateTimeField::SetAsString(const QString& v) {
    const QString s = v.trimmed();
    if (s.isEmpty()) Clear();
    else SetAsVariant(Variant(s));
}

// TDateTime is a day count with the time as its fraction. Text for an ftTime field is prefixed
// with DateToStr(0) so it parses as a full date-time. After that, ftDate keeps the whole days and
// ftTime keeps only the fraction. For example, 45000.75 stores 45000 as ftDate and 0.75 as ftTime.
Variant TDateTimeField::Normalize(const Variant& v) const {
    if (VarIsNull(v)) return Variant();
    TDateTime d = 0;
    if (VarIsStr(v)) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return Variant();
        d = dataType_ == ftTime ? StrToDateTime(DateToStr(0) + QLatin1Char(' ') + s) : StrToDateTime(s);
    } else {
        d = VarToDateTime(v);
    }
    if (dataType_ == ftDate) d = std::floor(d);
    if (dataType_ == ftTime) d = d - std::floor(d);
    return VarFromDateTime(d);
}

// A display format wins for display text. Otherwise the text form matches the field's data type.
QString TDateTimeField::FormatText(const Variant& v, bool display) const {
    if (VarIsNull(v)) return QString();
    const TDateTime d = VarToDateTime(v);
    if (display && !DisplayFormat.isEmpty()) return FormatDateTime(DisplayFormat, d);
    if (dataType_ == ftDate) return DateToStr(d);
    if (dataType_ == ftTime) return TimeToStr(d);
    return DateTimeToStr(d);
}

// ---------------------------------------------------------------- blobs

QByteArray TBlobField::AsBytes() const {
    Variant v = GetAsVariant();
    if (VarIsNull(v)) return QByteArray();
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return v.toString().toUtf8();
}

void TBlobField::SetAsBytes(const QByteArray& bytes) { SetAsVariant(Variant(bytes)); }

// When the file cannot be opened, raises Exception with the system's error text.
void TBlobField::LoadFromFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    SetAsBytes(f.readAll());
}

// Truncates an existing file. A write shorter than the data raises Exception.
void TBlobField::SaveToFile(const QString& fileName) const {
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
    const QByteArray b = AsBytes();
    if (f.write(b) != b.size()) throw Exception(QStringLiteral("Error writing file \"%1\"").arg(fileName));
}

void TBlobField::LoadFromStream(QIODevice& stream) { SetAsBytes(stream.readAll()); }

void TBlobField::SaveToStream(QIODevice& stream) const { stream.write(AsBytes()); }

// Only the dataset tracks blob changes. A field with no dataset reports false.
bool TBlobField::Modified() const { return GetDataSet() && GetDataSet()->FieldBlobModified(this); }

QString TBlobField::GetAsString() const { return QString::fromUtf8(AsBytes()); }

// Text is stored as UTF-8 bytes, and empty text as Null.
void TBlobField::SetAsString(const QString& v) { SetAsVariant(v.isEmpty() ? Variant() : Variant(v.toUtf8())); }

// Non-byte values become the UTF-8 of their string form. An empty result is Null.
Variant TBlobField::Normalize(const Variant& v) const {
    if (VarIsNull(v)) return Variant();
    QByteArray b = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : VarToStr(v).toUtf8();
    if (b.isEmpty()) return Variant();
    return Variant(b);
}

// Edit text rereads the field's own contents rather than using v. Display text is a placeholder:
// "(Blob)" when Null, "(BLOB)" otherwise.
QString TBlobField::FormatText(const Variant& v, bool display) const {
    if (!display) return GetAsString();
    return VarIsNull(v) ? QStringLiteral("(Blob)") : QStringLiteral("(BLOB)");
}

// Byte values are decoded as UTF-8.
QString TMemoField::GetAsString() const {
    Variant v = GetAsVariant();
    if (VarIsNull(v)) return QString();
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

void TMemoField::SetAsString(const QString& v) { SetAsVariant(v.isEmpty() ? Variant() : Variant(v)); }

// Byte values are decoded as UTF-8. Empty text is stored as Null.
Variant TMemoField::Normalize(const Variant& v) const {
    if (VarIsNull(v)) return Variant();
    QString s = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : VarToStr(v);
    if (s.isEmpty()) return Variant();
    return Variant(s);
}

// Edit text is the contents. Display text is "(Memo)" for Null and "(MEMO)" otherwise.
QString TMemoField::FormatText(const Variant& v, bool display) const {
    if (!display) return GetAsString();
    return VarIsNull(v) ? QStringLiteral("(Memo)") : QStringLiteral("(MEMO)");
}

// ---------------------------------------------------------------- lists

void TFields::Assign(std::vector<TField*> list, bool indexed) {
    list_ = std::move(list);
    index_.clear();
    indexed_ = indexed;
    if (!indexed) return;
    for (TField* f : list_) {
        const QString key = f->FieldName.toUpper();
        if (!index_.contains(key)) index_.insert(key, f);
    }
}

// Drops the name index. Lookups scan the list linearly until the next indexed Assign.
void TFields::Remove(TField* f) {
    list_.erase(std::remove(list_.begin(), list_.end(), f), list_.end());
    index_.clear();
    indexed_ = false;
}

TField* TFields::FindField(const QString& name) const {
    if (indexed_) return index_.value(name.toUpper());
    for (TField* f : list_)
        if (f->FieldName.compare(name, Qt::CaseInsensitive) == 0) return f;
    return nullptr;
}

// Unlike FindField, raises when the name is missing. The message is prefixed with the owner's name
// when it has one, for example "Query1: Field 'X' not found".
TField* TFields::FieldByName(const QString& name) const {
    TField* f = FindField(name);
    if (!f) {
        QString prefix = owner_ && !owner_->Name().isEmpty() ? owner_->Name() + QStringLiteral(": ") : QString();
        Raise(prefix + QStringLiteral("Field '%1' not found").arg(name));
    }
    return f;
}

int TFields::IndexOf(const TField* f) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i] == f) return int(i);
    return -1;
}

// Appends without checking for a name already present.
void TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required) {
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    d.Required = required;
    list_.push_back(d);
}

TFieldDef* TFieldDefs::AddFieldDef() {
    list_.emplace_back();
    return &list_.back();
}

// Case-insensitive. Gives the first match, or -1.
int TFieldDefs::IndexOf(const QString& name) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

TFieldDef* TFieldDefs::Find(const QString& name) {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &list_[size_t(i)];
}
