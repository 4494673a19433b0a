#pragma once
// Small helpers the header editor's area files share to build and reopen
// their datasets.
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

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

}  // namespace detalhe
