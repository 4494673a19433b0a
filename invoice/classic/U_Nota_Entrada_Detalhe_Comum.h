#pragma once
// Small helpers the header editor's area files share to build and reopen
// their datasets.
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"

#include <initializer_list>

namespace detalhe {

// A query of the editor on "Data_Base".
inline TQuery* Consulta(TComponent* owner, const QString& nome, const QString& sql) {
    auto* q = new TQuery(owner);
    q->SetName(nome);
    q->DatabaseName = QStringLiteral("Data_Base");
    q->SQL->SetText(sql);
    return q;
}

// The update object of a cached query.
inline TUpdateSQL* Atualizacao(TComponent* owner, const QString& nome, TQuery* q) {
    auto* u = new TUpdateSQL(owner);
    u->SetName(nome);
    q->CachedUpdates = true;
    q->UpdateObject = u;
    return u;
}

inline TDataSource* Fonte(TComponent* owner, const QString& nome, TDataSet* ds) {
    auto* d = new TDataSource(owner);
    d->SetName(nome);
    d->DataSet = ds;
    return d;
}

// Closes the query, sets one parameter and opens it again.
inline void Reabre(TQuery* q, const QString& parametro, const Variant& valor) {
    q->Close();
    q->ParamByName(parametro)->Value = valor;
    q->Open();
}

// A declared column of a grid, for its caller to size and colour.
inline TColumn* Coluna(TDBGrid* grade, const QString& campo, const QString& titulo) {
    TColumn* c = grade->Columns.Add();
    c->FieldName = campo;
    c->Title.Caption = titulo;
    return c;
}

// The display format of the named fields the dataset has.
inline void Formato(TDataSet* ds, std::initializer_list<const char*> campos, const QString& formato) {
    for (const char* c : campos)
        if (TField* f = ds->FindField(QString::fromLatin1(c))) f->DisplayFormat = formato;
}

}  // namespace detalhe
