#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "platform/db/DataSource.h"

TF_Nota_Entrada_Detalhe* F_Nota_Entrada_Detalhe = nullptr;

namespace {
template <class T> T* Cria(TF_Nota_Entrada_Detalhe* f, const QString& nome) {
    T* c = new T(f);
    c->SetName(nome);
    c->Parent = f;
    return c;
}
}  // namespace

TF_Nota_Entrada_Detalhe::TF_Nota_Entrada_Detalhe(TComponent* owner, TDataSource* ds) : TF_DetailGrid2(owner) {
    SetName(QStringLiteral("F_Nota_Entrada_Detalhe"));
    Caption = QStringLiteral("Nota Entrada");

    DBEdit5 = Cria<TDBEdit>(this, QStringLiteral("DBEdit5"));
    DBEdit5->TabStop = true;
    DBEdit5->DataSource = ds;
    DBEdit5->DataField = QStringLiteral("CODIGO_EMPRESA");
    b_empresa = Cria<TSpeedButton>(this, QStringLiteral("b_empresa"));

    DBEdit28 = Cria<TDBEdit>(this, QStringLiteral("DBEdit28"));
    DBEdit28->TabStop = true;
    DBEdit28->DataSource = ds;
    DBEdit28->DataField = QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA");
    b_categoria = Cria<TSpeedButton>(this, QStringLiteral("b_categoria"));

    DBDateEdit1 = Cria<TcxDBDateEdit>(this, QStringLiteral("DBDateEdit1"));
    DBDateEdit1->TabStop = true;
    DBDateEdit1->DataBinding->DataSource = ds;
    DBDateEdit1->DataBinding->DataField = QStringLiteral("DATA_ENTRADA");
    DBDateEdit2 = Cria<TcxDBDateEdit>(this, QStringLiteral("DBDateEdit2"));
    DBDateEdit2->TabStop = true;
    DBDateEdit2->DataBinding->DataSource = ds;
    DBDateEdit2->DataBinding->DataField = QStringLiteral("DATA_EMISSAO");

    FirstTabField = DBEdit5;
    DoCreate();
}
