/*
 * Shared database routines for forms and reports. Most of them build a throwaway query with
 * NovaConsulta, bind their inputs, open or execute it, and turn the result into a scalar, a
 * parameter list, an image or a flag. AbreConsulta is different: it hands its open query to the
 * caller. A few others act on a dataset the caller already has: refreshing it without losing
 * position, telling whether its current record has pending changes, and rewriting its SQL text.
 * One rewrite switches marked optional fragments between live SQL and comments. The global
 * AuditoriaAtiva is the only state kept here, and it is read only by GravaLogAuditoria.
 */
#include "framework/FuncoesBanco.h"

#include "framework/FuncoesTexto.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Desktop.h"

// Starts false, so no audit row is written until some code turns it on.
bool AuditoriaAtiva = false;

// With an empty sql the query text is left empty, and the caller then adds lines itself.
std::unique_ptr<TQuery> NovaConsulta(const QString& sql) {
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = QStringLiteral("Data_Base");
    if (!sql.isEmpty()) q->SQL->SetText(sql);
    return q;
}

namespace {

void MontaBusca(TQuery& q, const QString& tabela, const QString& colunas, const QString& colunaChave,
                const QString& condicaoExtra) {
    q.SQL->Clear();
    q.SQL->Add(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ") +
               colunaChave + QStringLiteral(" = :1"));
    if (!condicaoExtra.isEmpty()) q.SQL->Add(QStringLiteral("AND (") + condicaoExtra + QStringLiteral(")"));
}

}  // namespace

Variant BuscaValorTabela(const QString& tabela, const QString& coluna, const QString& colunaChave,
                         const QString& condicaoExtra, const Variant& valor) {
    auto q = NovaConsulta();
    MontaBusca(*q, tabela, coluna, colunaChave, condicaoExtra);
    // The key is always bound as text, even an integer 1. A Null key becomes empty text, and the
    // tests expect it to match no row.
    q->ParamByName(QStringLiteral("1"))->AsString = VarToStr(valor);
    q->Open();
    if (q->IsEmpty()) return Null();
    return q->Fields[0]->GetAsVariant();
}

// Unlike BuscaValorTabela, this binds the key's own variant rather than its text.
std::unique_ptr<TParams> BuscaRegistroTabela(const QString& tabela, const QString& colunas, const QString& colunaChave,
                                             const QString& condicaoExtra, const Variant& valor) {
    auto q = NovaConsulta();
    MontaBusca(*q, tabela, colunas, colunaChave, condicaoExtra);
    q->ParamByName(QStringLiteral("1"))->Value = valor;
    q->Open();
    if (q->IsEmpty()) return nullptr;
    auto result = std::make_unique<TParams>();
    for (int i = 0; i < q->FieldCount(); ++i) {
        TField* f = q->Fields[i];
        TParam* p = result->CreateParam(f->DataType(), f->FieldName, ptInputOutput);
        // NULL columns come back as empty text, so callers cannot tell NULL from an empty value.
        // Only the first row is read.
        p->SetValueRaw(f->IsNull() ? Variant(QString()) : Variant(f->GetAsString()));
    }
    return result;
}

// The column name is placed into the statement text. A missing configuration row and a NULL value
// both give Null.
Variant RetornaConfiguracao(const QString& coluna) {
    auto q = NovaConsulta(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ORVEX.CONFIG_ORVEX"));
    q->Open();
    if (q->IsEmpty()) return Null();
    return q->FieldByName(coluna)->GetAsVariant();
}

double ProximoSequencial(const QString& nomeSequence) {
    // Trimming lets " ORVEX_MAT.SQ_NOTA_ENTRADA " work.
    const QString nome = Trim(nomeSequence);
    try {
        auto q = NovaConsulta(QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q->Open();
        return q->FieldByName(QStringLiteral("SEQUENCIAL"))->GetAsFloat();
    } catch (...) {
        throw Exception(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

TDateTime DataServidor() {
    // Reads the database server's clock, not the local machine's.
    auto q = NovaConsulta(QStringLiteral("SELECT SYSDATE Data FROM DUAL"));
    q->Open();
    return q->FieldByName(QStringLiteral("Data"))->GetAsDateTime();
}

QString RetornaUsuario() {
    auto q = NovaConsulta(QStringLiteral("select user USER from dual"));
    q->Open();
    return q->FieldByName(QStringLiteral("USER"))->GetAsString();
}

int RetornaCodigoUsuario() {
    auto q = NovaConsulta(QStringLiteral("select uid CODIGO_USER from dual"));
    q->Open();
    return q->FieldByName(QStringLiteral("CODIGO_USER"))->GetAsInteger();
}

Variant RetornaEmpresaAtual() {
    auto q = NovaConsulta(QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual"));
    q->Open();
    // The value is converted to int so that it compares equal to Variant(1), whatever numeric type
    // the driver returns.
    return Variant(int(VarToInt(q->FieldByName(QStringLiteral("EMPRESA"))->GetAsVariant())));
}

QString RetornaNomeEmpresa(double codigoEmpresa) {
    // Zero or negative means all companies and is answered without any query, even while the
    // database is closed.
    if (codigoEmpresa <= 0) return QStringLiteral("<Todas>");
    auto q = NovaConsulta(QStringLiteral("select RAZAO_SOCIAL NOME from ORVEX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q->ParamByName(QStringLiteral("empresa"))->AsFloat = codigoEmpresa;
    q->Open();
    // The name is returned in upper case. For an unknown code the tests expect empty text.
    return AnsiUpperCase(q->FieldByName(QStringLiteral("NOME"))->GetAsString());
}

std::unique_ptr<QImage> RetornaLogotipoEmpresa() {
    try {
        auto q = NovaConsulta();
        q->SQL->Add(QStringLiteral("SELECT LOGOTIPO FROM ORVEX_FIS.EMPRESA"));
        q->SQL->Add(QStringLiteral(" WHERE CODIGO_EMPRESA = ORVEX.PKG_ORVEX.GET_EMPRESA"));
        q->Open();
        if (q->IsEmpty()) return nullptr;
        TField* f = q->FieldByName(QStringLiteral("LOGOTIPO"));
        if (f->IsNull()) return nullptr;
        // A blob field is read as raw bytes. Any other field type falls back to its variant's byte
        // array.
        auto* blob = dynamic_cast<TBlobField*>(f);
        const QByteArray bytes = blob ? blob->AsBytes() : f->GetAsVariant().toByteArray();
        auto img = std::make_unique<QImage>();
        // Bytes that are not a readable image give nullptr, and so does any exception, through the
        // catch below.
        if (!img->loadFromData(bytes)) return nullptr;
        return img;
    } catch (...) {
        return nullptr;
    }
}

QString RetornaRamoAtividade(double codigoEmpresa) {
    auto q = NovaConsulta();
    q->SQL->Add(QStringLiteral("SELECT RAMO_ATIVIDADE FROM ORVEX_FIS.EMPRESA "));
    q->SQL->Add(QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "));
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = codigoEmpresa;
    q->Open();
    // Returns empty text when the company does not exist.
    return q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("RAMO_ATIVIDADE"))->GetAsString();
}

QString RetornaNomeInstalacao() {
    // MIN always yields exactly one row, so the field read below cannot fail even when there are
    // several parameter rows.
    auto q = NovaConsulta(QStringLiteral("select UPPER(min(name)) NAME from ORVEX.parameters"));
    q->Open();
    return q->FieldByName(QStringLiteral("NAME"))->GetAsString();
}

int EntidadeAtiva(double idEntidade) {
    auto q = NovaConsulta();
    q->SQL->Add(QStringLiteral(" select ativa "));
    q->SQL->Add(QStringLiteral("   from orvex_ven.entidade "));
    q->SQL->Add(QStringLiteral("  where id_entidade = :id_entidade "));
    q->ParamByName(QStringLiteral("id_entidade"))->AsFloat = idEntidade;
    q->Open();
    // An unknown entity gives 0, the same as an inactive one.
    return q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("ativa"))->GetAsInteger();
}

// The resource name must match exactly, ignoring case. The API name only has to appear somewhere
// inside the stored name. An API with no URL never counts. So "webhooks" with "RECLASSIFICACAO"
// can match, but "Reclass" cannot.
bool RecursoIntegracaoAtivo(const QString& nomeApi, const QString& nomeRecurso) {
    auto q = NovaConsulta();
    q->SQL->Add(QStringLiteral("select 1"));
    q->SQL->Add(QStringLiteral("  from orvex_mat.integracao_api ia, orvex_mat.integracao_recurso ir"));
    q->SQL->Add(QStringLiteral(" where upper(ir.nome_recurso) = upper(:NomeRecurso)"));
    q->SQL->Add(QStringLiteral("   and ir.id_integracao_api = ia.id_integracao_api"));
    q->SQL->Add(QStringLiteral("   and upper(ia.nome) like ('%'||upper(:nomeApi)||'%')"));
    q->SQL->Add(QStringLiteral("   and ia.url is not null"));
    q->ParamByName(QStringLiteral("NomeRecurso"))->AsString = nomeRecurso;
    q->ParamByName(QStringLiteral("nomeApi"))->AsString = nomeApi;
    q->Open();
    return !q->IsEmpty();
}

QString TraduzMensagemErro(const QString& mensagem) {
    auto q = NovaConsulta(QStringLiteral("select orvex.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual"));
    q->ParamByName(QStringLiteral("mensagem"))->AsString = mensagem;
    q->Open();
    const QString texto = q->FieldByName(QStringLiteral("mensagem"))->GetAsString();
    // A blank or whitespace-only translation falls back to the input, which is returned exactly as
    // given, untrimmed.
    return Trim(texto).isEmpty() ? mensagem : texto;
}

bool VerificaPermissao(const QString&, const QString&) { return true; }

void LimpaClausulaIn(int chave) {
    // Removes every row under the key, whatever column each row used.
    auto q = NovaConsulta(QStringLiteral("DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q->ParamByName(QStringLiteral("Chave"))->AsInteger = chave;
    q->ExecSQL();
}

// Picks the target column from the variant's type. Numeric types go to NUMERO, dates and
// date-times go to DATA, and strings go to CARACTER. Null, bool, unsigned int, byte arrays and any
// other type throw before any SQL runs, so nothing is inserted.
void InsereClausulaIn(int chave, const Variant& valor) {
    QString coluna;
    if (!VarIsNull(valor)) {
        switch (valor.typeId()) {
        case QMetaType::Short:
        case QMetaType::Int:
        // The dataset engine reads integer columns as 64-bit values where the
        // original platform read them as doubles; both are numbers here.
        case QMetaType::LongLong:
        case QMetaType::Float:
        case QMetaType::Double:
        case QMetaType::UChar:
            coluna = QStringLiteral("NUMERO");
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            coluna = QStringLiteral("DATA");
            break;
        case QMetaType::QString:
            coluna = QStringLiteral("CARACTER");
            break;
        default:
            break;
        }
    }
    if (coluna.isEmpty()) throw Exception(QStringLiteral("Tipo de dado inválido!"));
    auto q = NovaConsulta(QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , ") + coluna +
                          QStringLiteral(" ) VALUES ( :CHAVE , :DADOS )"));
    q->ParamByName(QStringLiteral("CHAVE"))->AsInteger = chave;
    // The value is always bound as text, and the chosen column's type decides how the database
    // converts it.
    q->ParamByName(QStringLiteral("DADOS"))->AsString = VarToStr(valor);
    q->ExecSQL();
}

void GravaLogAuditoria(const QString& observacao, const QString& acao, const QString& nomeForm) {
    const Variant ativa = RetornaConfiguracao(QStringLiteral("ativa_log_auditoria"));
    // Audit rows are written only when the configuration switch is numeric zero. NULL, non-numeric
    // or nonzero values skip the write.
    if (VarIsNull(ativa) || !VarIsNumeric(ativa) || VarToFloat(ativa) != 0) return;
    // The ORVEX user is never audited. Nothing is written until AuditoriaAtiva has been set.
    if (RetornaUsuario() == QLatin1String("ORVEX") || !AuditoriaAtiva) return;
    auto q = NovaConsulta();
    // The inner block commits its insert, and its WHEN OTHERS handler swallows any failure, so a
    // failed audit insert never reaches the caller.
    for (const char* linha : {"begin", " begin", "  insert into ORVEX.LOG_ORVEX (USUARIO, DATA, FORM, ACTION, OBSERVACAO)",
                              "    values (USER, sysdate, :form, :action, :log ); ", "  commit;", " EXCEPTION WHEN others THEN",
                              "   null;", " end;", "end;"})
        q->SQL->Add(QString::fromUtf8(linha));
    q->ParamByName(QStringLiteral("form"))->AsString = nomeForm;
    q->ParamByName(QStringLiteral("action"))->AsString = acao;
    q->ParamByName(QStringLiteral("log"))->AsString = observacao;
    q->ExecSQL();
}

// Ownership passes to consulta only after Open succeeds. If Open throws, the unique_ptr frees the
// query and consulta keeps its old value.
TQuery* AbreConsulta(TQuery*& consulta, const QString& sql) {
    auto q = NovaConsulta();
    q->SQL->Clear();
    q->SQL->SetText(sql);
    q->Open();
    consulta = q.release();
    return consulta;
}

void AtualizaMantendoPosicao(TDataSet* consulta) {
    // The bookmark is taken before closing. After reopening, the cursor returns to it only if
    // there is data and the bookmarked row still exists. Otherwise it stays on the first row. For
    // example, if the last row is deleted, the cursor lands on row 1.
    TBookmark marca = consulta->GetBookmark();
    consulta->Close();
    consulta->Open();
    if (!consulta->IsEmpty() && marca && consulta->BookmarkValid(marca)) consulta->GotoBookmark(marca);
    // The bookmark is freed on every path, including when it was never used.
    consulta->FreeBookmark(marca);
}

bool RegistroAlterado(TDataSet* consulta) {
    // A null, closed or empty dataset always counts as unchanged.
    if (!consulta || !consulta->GetActive() || consulta->IsEmpty()) return false;
    const TDataSetState estado = consulta->State();
    for (TField* f : consulta->Fields) {
        // Blob fields are judged by their Modified flag in any state.
        if (f->IsBlob()) {
            if (static_cast<TBlobField*>(f)->Modified()) return true;
        } else if (estado == dsEdit) {
            // In edit mode, current and old values are compared as text, so typing "SP" over "SP"
            // is not a change.
            if (VarToStr(f->GetAsVariant()) != VarToStr(f->OldValue())) return true;
        } else if (estado == dsInsert) {
            // In insert mode, any non-null field counts as a change. In browse mode, only blobs
            // can report one.
            if (!f->IsNull()) return true;
        }
    }
    return false;
}

void SubstituiTextoSQL(TQuery* consulta, const QString& antigo, const QString& novo) {
    QStringList linhas = consulta->SQL->Lines();
    // The replacement runs line by line, so text that spans a line break is not matched.
    for (QString& l : linhas) l = SubstituiTexto(l, antigo, novo);
    consulta->SQL->Assign(linhas);
}

void AtivaTrechoSQL(TQuery* consulta, const QStringList& trechos, bool ativa) {
    QString sql = consulta->SQL->Text();
    for (const QString& n : trechos) {
        const QString inativoIni = QStringLiteral("/*") + n + QStringLiteral("(R)");
        const QString inativoFim = n + QStringLiteral("(R)*/");
        const QString ativoIni = QStringLiteral("/*") + n + QStringLiteral("(I)*/");
        const QString ativoFim = QStringLiteral("/*") + n + QStringLiteral("(F)*/");
        const QString& procuraIni = ativa ? inativoIni : ativoIni;
        const QString& procuraFim = ativa ? inativoFim : ativoFim;
        const QString& trocaIni = ativa ? ativoIni : inativoIni;
        const QString& trocaFim = ativa ? ativoFim : inativoFim;
        // Each pass converts the first fragment found, so the next search finds the following one.
        // The loop ends when either marker is missing, when the end marker comes first, or when a
        // pass changes nothing.
        for (;;) {
            const int ini = sql.indexOf(procuraIni);
            const int fim = sql.indexOf(procuraFim);
            // An end marker ahead of its start would never be consumed.
            if (ini < 0 || fim < 0 || fim < ini) break;
            // The end index is moved past the end marker so the marker itself falls inside the
            // replaced span.
            const int fimTrecho = fim + int(procuraFim.size());
            QString trecho = sql.mid(ini, fimTrecho - ini);
            const QString original = trecho;
            trecho.replace(procuraIni, trocaIni);
            trecho.replace(procuraFim, trocaFim);
            // For example, ":inicio" becomes "::inicio" when a fragment is disabled and turns back
            // into ":inicio" when it is enabled.
            if (ativa) trecho.replace(QStringLiteral("::"), QStringLiteral(":"));
            else trecho.replace(QStringLiteral(":"), QStringLiteral("::"));
            if (trecho == original) break;
            sql = sql.left(ini) + trecho + sql.mid(fimTrecho);
        }
    }
    consulta->SQL->SetText(sql);
}

bool VerificaHomologacaoBoleto(const QString& conta, double idEspecieCobranca, double sequencialContaCorrente) {
    auto q = NovaConsulta();
    q->SQL->Add(QStringLiteral("select hb.versao_patch, nvl(hb.homologado,0) homologado, hb.chave_boleto"));
    q->SQL->Add(QStringLiteral("  from orvex_fin.homologacao_boleto hb"));
    q->SQL->Add(QStringLiteral(" where hb.id_especie_cobranca = :id_especie_cobranca"));
    q->SQL->Add(QStringLiteral("   and hb.sequencial_conta_corrente = :sequencial_conta_corrente"));
    q->ParamByName(QStringLiteral("id_especie_cobranca"))->AsFloat = idEspecieCobranca;
    q->ParamByName(QStringLiteral("sequencial_conta_corrente"))->AsFloat = sequencialContaCorrente;
    q->Open();
    // Any matching row counts as homologated, whatever its HOMOLOGADO value, because the selected
    // columns are never read.
    if (!q->IsEmpty()) return true;
    // The species id is shown padded to five digits, so 4 appears as "00004".
    Application->MessageBox(QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta ") + conta +
                                QStringLiteral(", espécie de cobrança ") + FormatFloat(QStringLiteral("00000"), idEspecieCobranca) +
                                QStringLiteral(" e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!"),
                            QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
    return false;
}
