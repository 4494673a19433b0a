/*
 * These gtest cases check how TDataSource passes dataset events to TDataLink and TFieldDataLink.
 * RecordingLink logs each virtual callback, so a test can compare the exact order of callbacks.
 * The fixture binds one source to a materials query ordered by CODIGO. The cases cover open,
 * scroll, edit and post, controls disabled on the dataset and on the source, the read-only layers
 * of a field link, a link outliving its source, and a field link following a detail dataset as its
 * master scrolls.
 */
#include "platform/db/DataSource.h"
#include "platform/db/DbTestSupport.h"
#include "platform/db/MemTable.h"
#include <gmock/gmock.h>

using namespace dbtest;

namespace {

// A control's link that records what it was told.
class RecordingLink : public TDataLink {
public:
    // These overrides also cut the default chain. A scroll is logged only as "Scrolled n", and a
    // dataset change never turns into RecordChanged.
    QStringList log;

protected:
    void ActiveChanged() override { log << QStringLiteral("ActiveChanged"); }
    void DataSetChanged() override { log << QStringLiteral("DataSetChanged"); }
    void DataSetScrolled(int distance) override { log << QStringLiteral("Scrolled %1").arg(distance); }
    void EditingChanged() override { log << QStringLiteral("EditingChanged"); }
    void RecordChanged(TField* f) override { log << "RecordChanged " + (f ? f->FieldName : QStringLiteral("-")); }
    void UpdateData() override { log << QStringLiteral("UpdateData"); }
};

class LinkTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        CreateMaterials();
        q.DatabaseName = "Data_Base";
        q.SQL->SetText("SELECT * FROM ORVEX_MAT.MATERIAL ORDER BY CODIGO");
        q.CachedUpdates = true;
        // The source is bound to the query before any test attaches a link.
        ds.DataSet = &q;
    }
    TQuery q;
    TDataSource ds;
};

}  // namespace

TEST_F(LinkTest, DataLinksHearOpeningScrollingEditingAndFieldChanges) {
    RecordingLink link;
    link.DataSource = &ds;
    EXPECT_FALSE(link.Active());
    q.Open();
    EXPECT_TRUE(link.Active());
    EXPECT_EQ(link.log, QStringList({"ActiveChanged"}));
    link.log.clear();
    q.Next();
    EXPECT_EQ(link.log, QStringList({"Scrolled 1"}));
    link.log.clear();
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(q.State(), dsEdit);
    // Entering edit is reported as EditingChanged before the whole-record RecordChanged.
    EXPECT_EQ(link.log, QStringList({"EditingChanged", "RecordChanged -"}));
    link.log.clear();
    q.FieldByName("NOME")->AsString = "Porca M6";
    EXPECT_EQ(link.log, QStringList({"RecordChanged NOME"}));
    link.log.clear();
    q.Post();
    // UpdateData comes first, so a control can write its text before the post. Leaving edit and
    // the refreshed record follow.
    EXPECT_EQ(link.log, QStringList({"UpdateData", "EditingChanged", "DataSetChanged"}));
    link.log.clear();

    // with the controls disabled nothing reaches them; enabling tells them once
    q.DisableControls();
    q.Next();
    q.Next();
    q.Prior();
    EXPECT_TRUE(link.log.isEmpty());
    q.EnableControls();
    // Three moves made with controls disabled collapse into one DataSetChanged when controls are
    // enabled again.
    EXPECT_EQ(link.log, QStringList({"DataSetChanged"}));
    link.log.clear();

    ds.Enabled = false;
    EXPECT_FALSE(link.Active());
    q.Next();
    // Disabling the source reports ActiveChanged once, and the following scroll is not passed on.
    EXPECT_EQ(link.log, QStringList({"ActiveChanged"}));
    ds.Enabled = true;
    link.log.clear();
    q.Close();
    // Re-enabling also logged ActiveChanged, but the log was cleared; closing the query adds one
    // more.
    EXPECT_EQ(link.log, QStringList({"ActiveChanged"}));
}

TEST_F(LinkTest, FieldLinksShowAndWriteTheirFieldAndRespectReadOnlyRules) {
    TFieldDataLink link;
    QStringList shown;
    QString typed;
    link.OnDataChange = [&](TObject*) { shown << (link.Field() ? link.Field()->DisplayText() : QString("<none>")); };
    link.OnUpdateData = [&](TObject*) { link.Field()->Text = typed; };
    link.DataSource = &ds;
    link.FieldName = "NOME";
    q.Open();
    ASSERT_NE(link.Field(), nullptr);
    q.Next();
    EXPECT_EQ(shown.last(), "Porca");
    // typing: AutoEdit puts the dataset into edit, Post takes the text
    EXPECT_TRUE(link.CanModify());
    EXPECT_TRUE(link.Edit());
    typed = "Porca sextavada";
    // Without SetModified, UpdateData skips OnUpdateData and the typed text would not reach the
    // field.
    link.SetModified();
    q.Post();
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Porca sextavada");
    EXPECT_FALSE(link.Modified());

    QStringList states;
    ds.OnStateChange = [&](TObject*) { states << QString::number(ds.State()); };
    ds.AutoEdit = false;
    // With AutoEdit off, the source ignores Edit, so the link reports false and the query stays
    // browsing.
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(q.State(), dsBrowse);
    ds.AutoEdit = true;

    q.FieldByName("NOME")->ReadOnly = true;
    EXPECT_FALSE(link.CanModify());
    EXPECT_FALSE(link.Edit());
    q.Edit();
    EXPECT_EQ(ErrorOf([&] { q.FieldByName("NOME")->AsString = "x"; }), "Field 'NOME' cannot be modified");
    q.Cancel();
    q.FieldByName("NOME")->ReadOnly = false;
    ds.ReadOnly = true;
    EXPECT_FALSE(link.CanModify());
    ds.ReadOnly = false;
    link.ReadOnly = true;
    EXPECT_FALSE(link.Edit());
    link.ReadOnly = false;
    EXPECT_EQ(states, QStringList({"2", "1"}));  // edit and back from the explicit Edit/Cancel

    TQuery readOnly;
    readOnly.DatabaseName = "Data_Base";
    readOnly.SQL->SetText("SELECT * FROM ORVEX_MAT.MATERIAL");
    readOnly.Open();
    ds.DataSet = &readOnly;
    EXPECT_EQ(link.Field(), readOnly.FieldByName("NOME"));
    // This second query lacks CachedUpdates, and the test expects it cannot be modified.
    EXPECT_FALSE(link.CanModify());
    EXPECT_FALSE(link.Edit());
    ds.DataSet = nullptr;
    EXPECT_EQ(link.Field(), nullptr);
    EXPECT_EQ(shown.last(), "<none>");
}

TEST_F(LinkTest, DataSourceEventsAndLinksOutliveWhatTheyPointAt) {
    QStringList log;
    ds.OnDataChange = [&](TObject*, TField* f) { log << "DataChange " + (f ? f->FieldName : QStringLiteral("-")); };
    q.Open();
    q.Next();
    q.Edit();
    q.FieldByName("QTD")->AsInteger = 3;
    // Only the field change carries the field. The other changes report "-".
    EXPECT_EQ(log, QStringList({"DataChange -", "DataChange -", "DataChange QTD"}));

    // The link is on the heap so it outlives src. The source's destructor clears the link's
    // pointer, so the later delete does not touch the freed source.
    auto* link = new TFieldDataLink;
    {
        TQuery temp;
        TDataSource src;
        src.DataSet = &temp;
        link->DataSource = &src;
        // temp is never opened, so the link stays inactive.
        EXPECT_FALSE(link->Active());
    }
    EXPECT_EQ(link->GetDataSource(), nullptr);
    delete link;
}

TEST_F(LinkTest, AFieldLinkOnADetailFollowsItsFreshFieldsWhenTheMasterScrolls) {
    Exec("CREATE TABLE ORVEX_MAT.ESTOQUE (CODIGO NUMBER(10), LOCAL VARCHAR2(10))");
    Exec("INSERT INTO ORVEX_MAT.ESTOQUE VALUES (1, 'A1')");
    Exec("INSERT INTO ORVEX_MAT.ESTOQUE VALUES (2, 'B1')");
    TQuery detail;
    detail.DatabaseName = "Data_Base";
    detail.SQL->SetText("SELECT LOCAL FROM ORVEX_MAT.ESTOQUE WHERE CODIGO = :CODIGO");
    // Binding the detail to the master's source lets :CODIGO follow the master's current row.
    detail.DataSource = &ds;
    TDataSource detailSource;
    detailSource.DataSet = &detail;
    TFieldDataLink link;
    QStringList shown;
    link.OnDataChange = [&](TObject*) { shown << (link.Field() ? link.Field()->AsString() : QString("<none>")); };
    link.DataSource = &detailSource;
    link.FieldName = "LOCAL";
    q.Open();
    detail.Open();
    EXPECT_EQ(shown.last(), "A1");
    q.Next();
    // After the master scrolls, the link's field is the same object that FieldByName returns on
    // the detail at that point.
    EXPECT_EQ(link.Field(), detail.FieldByName("LOCAL"));
    EXPECT_EQ(shown.last(), "B1");
    q.Next();
    EXPECT_EQ(link.Field(), detail.FieldByName("LOCAL"));
    // ESTOQUE only has rows for codes 1 and 2, so the test expects empty text when the master
    // reaches its third row.
    EXPECT_EQ(shown.last(), "");
}
