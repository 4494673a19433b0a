// The inbound-invoice register's statements on the embedded database: the
// list query with its filters, the status texts, the supply flag and the own
// NF-e numbering, against the demo data.
#include "platform/db/sqlite/SqliteDriver.h"
#include "platform/rtl/Exception.h"
#include "testing/ErpDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <set>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace erptest;
using db::FieldType;

namespace {

// The register's list query as the screen sends it.
const QString kLista = QStringLiteral(
    "SELECT /* PRG# 1753 */ N.*,\n"
    "       FU.NOME,\n"
    "       EM.DESCRICAO DESCRICAO_EMPENHO,\n"
    "       OC.DESCRICAO DESCRICAO_OBJETO_CUSTO,\n"
    "       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, F.CGC CGC_FORNECEDOR, F.CGC_MATRIZ, F.UF UF_FORNECEDOR,\n"
    "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.UF UF_EMPRESA, P.CODIGO_PAIS,\n"
    "       SUBSTR(T.DESCRICAO, 1, 40) NOME_CATEGORIA,\n"
    "       NVL(T.OBRIGATORIO_TITULO_PAGAR, 0) OBRIGATORIO_TITULO_PAGAR,\n"
    "       NVL(T.LIVRO_FISCAL, 0) LIVRO_FISCAL,\n"
    "       NVL(T.CONTABILIZAR, 0) CONTABILIZAR,\n"
    "       NVL(T.REALIZAR_APONTAMENTO_RET_REM, 0) REALIZAR_APONTAMENTO_RET_REM,\n"
    "       T.FRETE EH_FRETE, T.IMPRIME_NOTA_DEVOLUCAO IMPRIME_NOTA, T.REGISTRO_88_GRF, T.CREDITO_CIAP, T.IMPORTACAO,\n"
    "       T.EXIGE_ORDEM_COMPRA_ANIMAIS, T.EXIGE_OS_MNT_APLICACAO_DIRETA, T.NOTA_COMPLEMENTO CATEGORIA_NOTA_COMPLEMENTO,\n"
    "       DECODE(N.DATA_BAIXA_DIVERGENCIA, NULL,\n"
    "              DECODE(N.SITUACAO, 'A', 'ABERTA', 'C', 'CANCELADA', 'R', 'DENEGADA', 'D', 'DIVERGÊNCIAS', 'V', 'ADVERTÊNCIAS', 'FECHADA'),\n"
    "              'FECHADA') DESCRICAO_SITUACAO,\n"
    "       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CGC CGC_CLIENTE,\n"
    "       CASE WHEN PR.ID_PROPRIEDADE_RURAL IS NOT NULL THEN CPR.UF\n"
    "            WHEN F.CGC IS NULL THEN C.UF\n"
    "            ELSE F.UF END UF_CLIENTE_FORNECEDOR,\n"
    "       DECODE(F.CGC, NULL, C.CODIGO_CLIENTE, F.CODIGO_FORNECEDOR) CODIGO_CLIENTE_FORNECEDOR,\n"
    "       DECODE(F.CGC, NULL, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) NOME_CLIENTE_FORNECEDOR,\n"
    "       (SELECT COUNT(*) FROM ORVEX_MAT.ENTRADA_TRANSFERENCIA ET\n"
    "         WHERE ET.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) TRANSFERENCIA,\n"
    "       I.DESCRICAO DESCRICAO_INDICE,\n"
    "       PR.DESCRICAO DESC_PROPRIEDADE_RURAL,\n"
    "       :CHAVE WP_CHAVE, :DATA_INICIAL WP_DATA_INICIAL, :DATA_FINAL WP_DATA_FINAL,\n"
    "       TR.RAZAO_SOCIAL,\n"
    "       DECODE(BO.ID_BOLETIM_OCORRENCIA_DEV, NULL, NULL,\n"
    "              'Pedido: ' || BO.NUMERO_PEDIDO || ' - ' || DECODE(BO.OPERACAO, 'I', 'Integral', 'Parcial')) DESC_BOLETIM,\n"
    "       MT.CODIGO CODIGO_MODALIDADE_TRANSPORTE, MT.DESCRICAO DESCRICAO_MODALIDADE_TRANSP, NVL(MT.UTILIZA_PLACA, 1) UTILIZA_PLACA,\n"
    "       NVL(MD.CODIGO, MC.CODIGO) CODIGO_MODELO_DOCUMENTO, MD.DESCRICAO DESCRICAO_MODELO_DOCUMENTO,\n"
    "       SUBSTR(DECODE(NVL(NFE.EMITENTE, 1), 0, ORVEX_NFE.DESCRICAO_SITUACAO(NFE.SITUACAO, 'NF'),\n"
    "                     ORVEX_NFE.DESCRICAO_SITUACAO(N.SITUACAO, 'NE')), 1, 255) DESC_SITUACAO,\n"
    "       DECODE(NVL(NFE.EMITENTE, 1), 0, ORVEX_NFE.DESCRICAO_FORMA_EMISSAO(NVL(NFE.FORMA_EMISSAO, 1)), NULL) DESC_FORMA_EMISSAO,\n"
    "       DECODE(NFE.ID_NOTA_FISCAL, NULL, NULL,\n"
    "              NFE.USUARIO_CRIACAO || ' ' || TO_CHAR(NFE.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI')) CRIACAO,\n"
    "       CT.NUMERO_TIMBRADO, CT.DATA_VALIDADE,\n"
    "       NVL(EF.TIPO_ENTIDADE, EC.TIPO_ENTIDADE) TIPO_ENTIDADE,\n"
    "       TP.NUMERO_TITULO, TP.VALOR_TITULO,\n"
    "       UPPER(SUBSTR(CO.DESCRICAO, 1, 250)) DESCRICAO_CONTRATO,\n"
    "       TL.DESCRICAO DESC_TIPO_LIGACAO, GT.DESCRICAO DESC_GRUPO_TENSAO,\n"
    "       CO_ORIG.NOME CID_ORIG_DESC, CO_DEST.NOME CID_DEST_DESC,\n"
    "       NVL(F.FORMA_CALCULO_DIFAL, 'U') FORMA_CALCULO_DIFAL,\n"
    "       NVL(F.LIMINAR_EXCLUIR_ICMS_BASE_PIS, 0) LIMINAR_EXCLUIR_ICMS_BASE_PIS,\n"
    "       NVL(F.NATUREZA_ESTABELECIMENTO, 0) NATUREZA_ESTABELECIMENTO,\n"
    "       NVL(E.DEDUZ_ICMS_PIS, 0) DEDUZ_ICMS_PIS, NVL(E.DEDUZ_ICMS_COFINS, 0) DEDUZ_ICMS_COFINS,\n"
    "       NVL(E.DEDUZ_FECP_BASE_PIS, 0) DEDUZ_FECP_BASE_PIS, NVL(E.DEDUZ_FECP_BASE_COFINS, 0) DEDUZ_FECP_BASE_COFINS,\n"
    "       CASE WHEN NVL(T.DEVOLUCAO, 0) = 1 THEN\n"
    "              CASE WHEN NVL(EC.OPTANTE_SIMPLES, 0) = 1 THEN 2 WHEN NVL(C.CONSUMIDOR_FINAL, 0) = 1 THEN 1 ELSE 0 END\n"
    "            ELSE\n"
    "              CASE WHEN NVL(EF.OPTANTE_SIMPLES, 0) = 1 THEN 2 ELSE 0 END\n"
    "       END ENQUADRAMENTO\n"
    "  FROM ORVEX_MAT.NOTA_ENTRADA N\n"
    "  JOIN ORVEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    "  JOIN ORVEX_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS\n"
    "  JOIN ORVEX_MAT.CATEGORIA_NOTA_ENTRADA T ON T.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
    "  JOIN ORVEX_FIN.INDICE I ON I.CODIGO_INDICE = N.CODIGO_INDICE\n"
    "  LEFT JOIN ORVEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
    "  LEFT JOIN ORVEX_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD\n"
    "  LEFT JOIN ORVEX_FIS.MODELO_DOCUMENTO_EFD MC ON MC.ID_MODELO_DOCUMENTO_EFD = T.ID_MODELO_DOCUMENTO_EFD\n"
    "  LEFT JOIN ORVEX_NFE.NOTA_FISCAL NFE ON NFE.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
    "  LEFT JOIN ORVEX_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = N.CODIGO_EMPENHO\n"
    "  LEFT JOIN ORVEX_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = N.CODIGO_OBJETO_CUSTO\n"
    "  LEFT JOIN ORVEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
    "  LEFT JOIN ORVEX_VEN.V_PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL\n"
    "  LEFT JOIN ORVEX_FIN.CIDADE CPR ON CPR.CODIGO_CIDADE = PR.CODIGO_CIDADE\n"
    "  LEFT JOIN ORVEX_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = N.CODIGO_FUNCIONARIO\n"
    "  LEFT JOIN ORVEX_VEN.BOLETIM_OCORRENCIA_DEV BO ON BO.ID_BOLETIM_OCORRENCIA_DEV = N.ID_BOLETIM_OCORRENCIA_DEV\n"
    "  LEFT JOIN ORVEX_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA\n"
    "  LEFT JOIN ORVEX_MAT.MODALIDADE_TRANSPORTE MT ON MT.ID_MODALIDADE_TRANSPORTE = N.ID_MODALIDADE_TRANSPORTE\n"
    "  LEFT JOIN ORVEX_FIS.CONTROLE_TIMBRADO CT ON CT.ID_CONTROLE_TIMBRADO = N.ID_CONTROLE_TIMBRADO\n"
    "  LEFT JOIN ORVEX_VEN.ENTIDADE EF ON EF.ID_ENTIDADE = F.ID_ENTIDADE\n"
    "  LEFT JOIN ORVEX_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE\n"
    "  LEFT JOIN ORVEX_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = N.SEQUENCIAL_TITULO_PAGAR\n"
    "  LEFT JOIN ORVEX_FIN.CONTRATO CO ON CO.ID_CONTRATO = N.ID_CONTRATO\n"
    "  LEFT JOIN ORVEX_FIS.V_TIPO_LIGACAO TL ON TL.CODIGO = N.CODIGO_TIPO_LIGACAO\n"
    "  LEFT JOIN ORVEX_FIS.V_GRUPO_TENSAO GT ON GT.CODIGO = N.CODIGO_GRUPO_TENSAO\n"
    "  LEFT JOIN ORVEX_FIN.CIDADE CO_ORIG ON CO_ORIG.CODIGO_CIDADE = N.ORIGEM_FRETE\n"
    "  LEFT JOIN ORVEX_FIN.CIDADE CO_DEST ON CO_DEST.CODIGO_CIDADE = N.DESTINO_FRETE\n"
    " WHERE N.SEQUENCIAL_NOTA_ENTRADA > 0\n"
    "   AND N.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, N.CODIGO_EMPRESA, :CODIGO_EMPRESA)\n"
    "   AND N.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ORVEX.EMPRESAS_PERMITIDAS EP)\n"
    "   AND N.ORIGEM IN ('M', 'D', 'R', 'A')\n"
    "   AND NOT EXISTS (SELECT 1 FROM ORVEX_VEN.DEVOLUCAO_CLIENTE DC\n"
    "                    WHERE DC.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)\n"
    "   AND ((:ABERTA = 'S' AND N.SITUACAO = 'A')\n"
    "     OR (:DIVERGENTE = 'S' AND N.SITUACAO = 'D')\n"
    "     OR (:ADVERTENCIA = 'S' AND N.SITUACAO = 'V')\n"
    "     OR (:CANCELADA = 'S' AND N.SITUACAO = 'C')\n"
    "     OR (:DENEGADA = 'S' AND N.SITUACAO = 'R')\n"
    "     OR (:FECHADA = 'S' AND (N.SITUACAO = 'F' OR N.DATA_BAIXA_DIVERGENCIA IS NOT NULL)))\n"
    "   AND (NVL(T.UTILIZA_PERMISSAO_USUARIO, 0) = 0\n"
    "     OR (T.UTILIZA_PERMISSAO_USUARIO = 1\n"
    "         AND EXISTS (SELECT 1 FROM ORVEX_MAT.CATEGORIA_ENTRADA_USUARIO CU\n"
    "                      WHERE CU.SEQUENCIAL_CATEGORIA_ENTRADA = T.SEQUENCIAL_CATEGORIA_ENTRADA\n"
    "                        AND CU.USUARIO = USER)))\n"
    "/* Telas que mostram uma única nota usam o parâmetro CHAVE */\n"
    "/*CHAVE(I)*/ AND N.SEQUENCIAL_NOTA_ENTRADA = DECODE(:CHAVE, 0, N.SEQUENCIAL_NOTA_ENTRADA, :CHAVE) /*CHAVE(F)*/\n"
    "/*DATA(I)*/ AND N.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL /*DATA(F)*/\n");

// The default filter is company 1, every status box set to 'S', every invoice, and the 60-day
// window. Company 0 and key 0 both mean "any", through the DECODE clauses in the query.
struct Filtro {
    double empresa = 1;
    QString abertas = QStringLiteral("S"), divergentes = QStringLiteral("S"), advertencias = QStringLiteral("S"),
            canceladas = QStringLiteral("S"), denegadas = QStringLiteral("S"), fechadas = QStringLiteral("S");
    double chave = 0;
    bool porData = true;   // the DATA segment switched on
};

// Today at midnight, the end of the date window. The start is 60 days earlier.
QDateTime Hoje() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

// The text with the DATA segment left out when the filter says so, as the
// marker routine does.
QString Texto(const Filtro& f) {
    QString sql = kLista;
    if (!f.porData)
        sql.remove(QRegularExpression(QStringLiteral("/\\*DATA\\(I\\)\\*/.*/\\*DATA\\(F\\)\\*/"),
                                      QRegularExpression::DotMatchesEverythingOption));
    return sql;
}

// Every name is bound each time, including the two dates when the DATA segment is removed, because
// the select list still names them in its WP_ columns. CHAVE and CODIGO_EMPRESA each appear twice
// in the text but are bound once by name.
std::vector<db::BoundParam> Parametros(const Filtro& f) {
    std::vector<db::BoundParam> p{
        Param(QStringLiteral("CHAVE"), f.chave, FieldType::Float),
        Param(QStringLiteral("CODIGO_EMPRESA"), f.empresa, FieldType::Float),
        Param(QStringLiteral("ABERTA"), f.abertas, FieldType::String),
        Param(QStringLiteral("DIVERGENTE"), f.divergentes, FieldType::String),
        Param(QStringLiteral("ADVERTENCIA"), f.advertencias, FieldType::String),
        Param(QStringLiteral("CANCELADA"), f.canceladas, FieldType::String),
        Param(QStringLiteral("DENEGADA"), f.denegadas, FieldType::String),
        Param(QStringLiteral("FECHADA"), f.fechadas, FieldType::String),
        Param(QStringLiteral("DATA_INICIAL"), Hoje().addDays(-60), FieldType::Date),
        Param(QStringLiteral("DATA_FINAL"), Hoje(), FieldType::Date),
    };
    return p;
}

// The listed rows, each as column name -> value.
std::vector<QHash<QString, Variant>> Lista(db::Connection& c, const Filtro& f = {}, const QString& wrap = QString()) {
    const QString sql = wrap.isEmpty() ? Texto(f) : wrap.arg(Texto(f));
    auto st = c.Prepare(sql);
    auto params = Parametros(f);
    st->Execute(params);
    std::vector<QHash<QString, Variant>> rows;
    while (st->Next()) {
        QHash<QString, Variant> r;
        for (int i = 0; i < st->ColumnCount(); ++i) r.insert(st->Column(i).name, st->Value(i));
        rows.push_back(r);
    }
    st->Close();
    return rows;
}

// Duplicates collapse in the set, so a number listed twice counts once.
std::set<qint64> Numeros(const std::vector<QHash<QString, Variant>>& rows) {
    std::set<qint64> out;
    for (const auto& r : rows) out.insert(VarToInt(r.value(QStringLiteral("NOTA_ENTRADA"))));
    return out;
}

// The 15 invoice numbers the default filter lists for company 1.
const std::set<qint64> kRecentesEmpresa1{12345, 2210, 12399, 2187, 12377, 2195, 88120, 12301,
                                         4521,  887766, 3381, 2201, 12360, 1, 318};

}  // namespace

TEST(NotaEntradaLista, FirstShowListsTheCompanysInvoicesOfTheLast60Days) {
    ErpDatabase db;
    const auto rows = Lista(db.Conn());
    // Left out: older entries, the branch's, a customer return of the sales
    // side, a category reserved to another user and origin 'T'.
    EXPECT_EQ(Numeros(rows), kRecentesEmpresa1);
    ASSERT_FALSE(rows.empty());
    // The WP_ columns echo the bound values: key 0 and today at midnight.
    EXPECT_EQ(VarToInt(rows[0].value(QStringLiteral("WP_CHAVE"))), 0);
    EXPECT_EQ(VarToDateTime(rows[0].value(QStringLiteral("WP_DATA_FINAL"))), VarToDateTime(QVariant(Hoje())));

    // The raw text is used with the default parameters, to read the column names and types the
    // screen sees.
    auto st = db.Conn().Prepare(kLista);
    auto params = Parametros({});
    st->Execute(params);
    QHash<QString, FieldType> types;
    for (int i = 0; i < st->ColumnCount(); ++i) {
        // A name seen twice would overwrite the earlier row value in Lista, so every column name
        // must be unique.
        EXPECT_FALSE(types.contains(st->Column(i).name)) << st->Column(i).name.toStdString() << " twice";
        types.insert(st->Column(i).name, st->Column(i).type);
    }
    st->Close();
    EXPECT_EQ(types.value(QStringLiteral("DATA_ENTRADA")), FieldType::Date);
    EXPECT_EQ(types.value(QStringLiteral("DATA_BAIXA_DIVERGENCIA")), FieldType::Date);
    EXPECT_EQ(types.value(QStringLiteral("VALOR_TOTAL")), FieldType::Float);
    EXPECT_EQ(types.value(QStringLiteral("SITUACAO")), FieldType::String);
    EXPECT_EQ(types.value(QStringLiteral("DATA_VALIDADE")), FieldType::Date);
}

TEST(NotaEntradaLista, CompanyStatusKeyAndDateFilters) {
    ErpDatabase db;
    const QString n = QStringLiteral("N");
    Filtro todas;
    todas.empresa = 0;
    Filtro nenhum;
    // All boxes 'N' make every branch of the status OR false, so nothing is listed.
    nenhum.abertas = nenhum.divergentes = nenhum.advertencias = nenhum.canceladas = nenhum.denegadas = nenhum.fechadas = n;
    Filtro fechadas = nenhum;
    fechadas.fechadas = QStringLiteral("S");
    Filtro divergentes = nenhum;
    divergentes.divergentes = QStringLiteral("S");
    Filtro abertas = nenhum;
    abertas.abertas = QStringLiteral("S");
    Filtro semData;
    semData.porData = false;
    Filtro chave;
    // Key 9007 picks one row whatever its date, which is why the DATA segment is off for this
    // filter.
    chave.chave = 9007;
    chave.porData = false;
    Filtro filial;
    filial.empresa = 2;
    filial.porData = false;

    std::set<qint64> todasRecentes = kRecentesEmpresa1;
    // Company 0 adds company 2's recent invoices.
    todasRecentes.insert({2230, 88301});
    std::set<qint64> todasDatas = kRecentesEmpresa1;
    // Without the date segment, the older entries 12011 and 1980 join company 1's recent ones.
    todasDatas.insert({12011, 1980});
    const struct {
        const char* caso;
        Filtro filtro;
        std::set<qint64> numeros;
    } cases[] = {
        {"every permitted company", todas, todasRecentes},
        {"no status box", nenhum, {}},
        // A write-off counts as closed and still as divergent.
        {"closed", fechadas, {12377, 12301, 4521, 887766, 3381, 1}},
        {"divergent", divergentes, {2187, 12377}},
        {"open", abertas, {12345, 2210, 12399, 318}},
        {"any entry date", semData, todasDatas},
        {"one invoice", chave, {88120}},
        {"branch, any date", filial, {2230, 88301, 2099}},
    };
    for (const auto& c : cases) EXPECT_EQ(Numeros(Lista(db.Conn(), c.filtro)), c.numeros) << c.caso;

    // A company the user may not see is not listed even when asked for.
    Exec(db.Conn(), QStringLiteral("DELETE ORVEX.USUARIO_PERMISSAO WHERE CODIGO_EMPRESA = 2"));
    EXPECT_EQ(Numeros(Lista(db.Conn(), todas)), kRecentesEmpresa1);
}

TEST(NotaEntradaLista, DerivedColumns) {
    ErpDatabase db;
    QHash<qint64, QHash<QString, Variant>> porNumero;
    Filtro todas;
    todas.empresa = 0;
    // The rows are keyed by invoice number across every permitted company. QHash::insert keeps the
    // last row for a number listed twice.
    for (const auto& r : Lista(db.Conn(), todas)) porNumero.insert(VarToInt(r.value(QStringLiteral("NOTA_ENTRADA"))), r);
    const struct {
        qint64 nota;
        const char* coluna;
        // Each expectation compares VarToStr output, so "" stands for a Null value as well as an
        // empty text.
        const char* valor;
    } cases[] = {
        {12345, "DESCRICAO_SITUACAO", "ABERTA"},
        {12377, "DESCRICAO_SITUACAO", "FECHADA"},   // 'D' with its divergences written off
        {12377, "DESC_SITUACAO", "Divergências"},
        {2187, "DESCRICAO_SITUACAO", "DIVERGÊNCIAS"},
        {2195, "DESCRICAO_SITUACAO", "ADVERTÊNCIAS"},
        {2201, "DESCRICAO_SITUACAO", "CANCELADA"},
        {12360, "DESCRICAO_SITUACAO", "DENEGADA"},
        {12345, "NOME_CATEGORIA", "Compra de embalagens e insumos"},
        {12345, "NOME", "Mariana Souza Lima"},
        {12345, "RAZAO_SOCIAL", "Transportes Rodovale S/A"},
        {12345, "CODIGO_MODALIDADE_TRANSPORTE", "01"},
        {12345, "DESC_FORMA_EMISSAO", ""},          // a supplier's e-document
        {2210, "CRIACAO", ""},
        {12345, "CODIGO_PAIS", "55"},
        {12345, "FORMA_CALCULO_DIFAL", "U"},
        {2210, "FORMA_CALCULO_DIFAL", "D"},
        {2210, "ENQUADRAMENTO", "2"},               // supplier in the simplified regime
        {318, "ENQUADRAMENTO", "1"},                // return of a final consumer
        {1, "CODIGO_CLIENTE_FORNECEDOR", "1"},      // a return shows the customer
        {1, "NOME_CLIENTE_FORNECEDOR", "Supermercados Bom Preço Ltda"},
        {1, "DESC_SITUACAO", "Autorizada"},         // own e-document: its own situation
        {1, "DESC_FORMA_EMISSAO", "Normal"},
        {1, "DESC_BOLETIM", "Pedido: 50231 - Parcial"},
        {1, "IMPRIME_NOTA", "1"},
        {318, "DESC_BOLETIM", "Pedido: 50240 - Integral"},
        {318, "CODIGO_MODELO_DOCUMENTO", "01"},
        {3381, "UF_CLIENTE_FORNECEDOR", "MT"},      // the rural property's city
        {3381, "DESC_PROPRIEDADE_RURAL", "Fazenda Santa Rita"},
        {12399, "CATEGORIA_NOTA_COMPLEMENTO", "1"},
        {12399, "NOTA_COMPLEMENTO", "12345"},
        {88120, "EH_FRETE", "1"},
        {88120, "CID_ORIG_DESC", "Rondonópolis"},
        {88120, "CID_DEST_DESC", "Presidente Prudente"},
        {88301, "TRANSFERENCIA", "1"},
        {12345, "TRANSFERENCIA", "0"},
        {887766, "DESCRICAO_CONTRATO", "FORNECIMENTO DE ENERGIA ELÉTRICA 2026"},
        {887766, "NUMERO_TITULO", "CT1-11"},
        {887766, "DESC_TIPO_LIGACAO", "Trifásico"},
        {887766, "LIMINAR_EXCLUIR_ICMS_BASE_PIS", "1"},
        {4521, "CREDITO_CIAP", "1"},
        {4521, "VALOR_TOTAL", "0"},
        {2230, "UTILIZA_PLACA", "1"},               // no modality reads as using a plate
    };
    // The presence checks come first so that a missing invoice or column fails with its name.
    for (const auto& c : cases) {
        ASSERT_TRUE(porNumero.contains(c.nota)) << c.nota;
        const auto& row = porNumero[c.nota];
        ASSERT_TRUE(row.contains(QString::fromUtf8(c.coluna))) << c.coluna;
        EXPECT_EQ(VarToStr(row.value(QString::fromUtf8(c.coluna))), QString::fromUtf8(c.valor)) << c.nota << " " << c.coluna;
    }
    // IMPORTADA and DATA_BAIXA_DIVERGENCIA come from N.*, not from a derived expression.
    EXPECT_EQ(VarToInt(porNumero[88120].value(QStringLiteral("IMPORTADA"))), 1);
    EXPECT_TRUE(VarIsDate(porNumero[12377].value(QStringLiteral("DATA_BAIXA_DIVERGENCIA"))));
}

TEST(NotaEntradaLista, TitleOrderingAndRowRefreshWrapTheText) {
    ErpDatabase db;
    // Ordering by NOTA_ENTRADA descending over the wrapped text puts 887766 first and 1 last among
    // the 15.
    const auto ordered = Lista(db.Conn(), {},
                               QStringLiteral("SELECT * FROM (%1) X\n/* Clausula ORDER BY */\n"
                                              "ORDER BY \"NOTA_ENTRADA\" DESC /* ORDER DESC */"));
    ASSERT_EQ(ordered.size(), kRecentesEmpresa1.size());
    EXPECT_EQ(VarToInt(ordered.front().value(QStringLiteral("NOTA_ENTRADA"))), 887766);
    EXPECT_EQ(VarToInt(ordered.back().value(QStringLiteral("NOTA_ENTRADA"))), 1);

    // The wrap filters on the inner key column, so the derived customer name of row 9014 comes
    // through the subquery.
    const auto one = Lista(db.Conn(), {}, QStringLiteral("SELECT * FROM ( %1 )\n WHERE SEQUENCIAL_NOTA_ENTRADA = 9014"));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(VarToStr(one[0].value(QStringLiteral("RAZAO_SOCIAL_CLIENTE"))), QStringLiteral("Supermercados Bom Preço Ltda"));
}

TEST(NotaEntradaEscrita, EveryColumnTheUpdateObjectWritesExists) {
    ErpDatabase db;
    // Every bound name of the update object's insert starts as Null, and set then gives values to
    // the ones the list query needs.
    const QStringList columns = QStringLiteral(
        "CODIGO_EMPRESA NOTA_ENTRADA SERIE ESPECIE DATA_EMISSAO DATA_ENTRADA USUARIO_BAIXA_DIVERGENCIA "
        "DATA_BAIXA_DIVERGENCIA JUSTIFICATIVA_BAIXA_DIVERGEN DESPESAS_ACESSORIAS VALOR_TOTAL DESCONTOS TOTAL_PRODUTOS "
        "NOTA_SAIDA ORIGEM CONFERIDA VALOR_IPI OBSERVACOES FRETE SITUACAO CODIGO_OBJETO_CUSTO CODIGO_EMPENHO "
        "SEQUENCIAL_CATEGORIA_ENTRADA DOCUMENTO SUBSTITUICAO_ICMS CODIGO_CLIENTE SEQUENCIAL_TRANSPORTADORA "
        "CODIGO_FORNECEDOR VALOR_SERVICO NUMERO_COMPLEMENTO CODIGO_INDICE ID_PROPRIEDADE_RURAL UF_DESTINO "
        "NOTA_COMPLEMENTO SERIE_COMPLEMENTO CODIGO_FUNCIONARIO CHAVE_ACESSO_NFE ID_BOLETIM_OCORRENCIA_DEV TIPO_FRETE "
        "UF_PLACA PLACA_VEICULO ID_RECEPCAO_PRODUTO ID_MODALIDADE_TRANSPORTE ID_CONTA_CORRENTE_AGENTE PESO_BRUTO "
        "PESO_LIQUIDO ID_ORDEM_COMPRA_ANIMAL VALOR_IMPOSTO_IMPORTACAO ID_MODELO_DOCUMENTO_EFD ESPECIE_VOLUMES "
        "QUANTIDADE_VOLUMES ID_CONTROLE_TIMBRADO FORMA_PAGAMENTO TIPO_DOCUMENTOS_RELACIONADOS RATEIO_MANUAL ID_CONTRATO "
        "SEQUENCIAL_TITULO_PAGAR VENCIMENTO_PARCELA CODIGO_TIPO_LIGACAO CODIGO_GRUPO_TENSAO ID_CONTA_CORRENTE_ENTIDADE "
        "IMPORTADA ORIGEM_FRETE DESTINO_FRETE REGRA_FINANCEIRA_DEVOLUCAO SEQUENCIAL_NOTA_ENTRADA SENHA VOUCHER "
        "VOUCHER_UTILIZADO").split(QLatin1Char(' '));
    const qint64 key = VarToInt(Value(db.Conn(), QStringLiteral("SELECT ORVEX_MAT.SQ_NOTA_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL ")));
    std::vector<db::BoundParam> params;
    for (const QString& c : columns) params.push_back(Param(c, Variant()));
    // set replaces the parameter with the matching name. A name not in the list changes nothing.
    auto set = [&](const char* name, const Variant& v, FieldType t) {
        for (auto& p : params)
            if (p.name == QLatin1String(name)) p = Param(p.name, v, t);
    };
    set("SEQUENCIAL_NOTA_ENTRADA", double(key), FieldType::Float);
    set("CODIGO_EMPRESA", 1.0, FieldType::Float);
    set("NOTA_ENTRADA", 777.0, FieldType::Float);
    set("SEQUENCIAL_CATEGORIA_ENTRADA", 1.0, FieldType::Float);
    set("CODIGO_FORNECEDOR", 1.0, FieldType::Float);
    set("CODIGO_INDICE", 1.0, FieldType::Float);
    set("DATA_ENTRADA", Hoje(), FieldType::Date);
    set("ORIGEM", QStringLiteral("M"), FieldType::String);
    set("SITUACAO", QStringLiteral("A"), FieldType::String);
    // Joining with ", :" after the leading ":" turns columns A and B into "(A, B) VALUES (:A,
    // :B)".
    Exec(db.Conn(),
         QStringLiteral("INSERT INTO ORVEX_MAT.NOTA_ENTRADA /*PRG #1753*/ (%1) VALUES (:%2)")
             .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))),
         params);
    // Company 1, today's date, origin 'M' and situation 'A' are what the default filter lists, so
    // 777 must appear once.
    EXPECT_EQ(Numeros(Lista(db.Conn())).count(777), 1u);
    // The key a new row takes is not one of the demo's.
    EXPECT_LT(key, 9001);
}

TEST(NotaEntradaEscrita, DeleteRefusalFindsThePurchaseOrderLink) {
    ErpDatabase db;
    const QString sql = QStringLiteral(
        "SELECT 1 FROM orvex_mat.ordem_compra_entregue WHERE sequencial_nota_entrada = :sequencial_nota_entrada");
    // Row 9002 has a delivered purchase-order row and 9001 has none.
    EXPECT_EQ(Rows(db.Conn(), sql, {Param(QStringLiteral("sequencial_nota_entrada"), 9002.0, FieldType::Float)}).size(), 1u);
    EXPECT_TRUE(Rows(db.Conn(), sql, {Param(QStringLiteral("sequencial_nota_entrada"), 9001.0, FieldType::Float)}).empty());
}

TEST(DescricaoSituacaoTelas, CaptionAndColourOfEachScreenCode) {
    ErpDatabase db;
    const struct {
        const char* codigo;
        const char* texto;
        const char* cor;
    } cases[] = {
        {"D", "* Abertas", "clBlue"},      {"V", "* Advertências", "clOlive"}, {"I", "* Divergentes", "clRed"},
        {"C", "* Canceladas", "clGray"},   {"R", "* Denegadas", "clPurple"},   {"F", "* Fechadas", "clGreen"},
        {"X", "X", "clWindowText"},        // unknown: the text stays, default colour
    };
    // One prepared call serves every case. Close after each Execute lets it run again.
    auto st = db.Conn().Prepare(
        QStringLiteral("BEGIN ORVEX_NFE.DESCRICAO_SITUACAO_TELAS(:SITUACAO, :COR_LABEL); END;"));
    for (const auto& c : cases) {
        // SITUACAO goes in as the code and comes back as the caption. COR_LABEL is output only.
        std::vector<db::BoundParam> params{
            {QStringLiteral("SITUACAO"), QString::fromUtf8(c.codigo), FieldType::String, db::ParamDirection::InputOutput},
            {QStringLiteral("COR_LABEL"), Variant(), FieldType::String, db::ParamDirection::Output}};
        st->Execute(params);
        st->Close();
        EXPECT_EQ(VarToStr(params[0].value), QString::fromUtf8(c.texto)) << c.codigo;
        EXPECT_EQ(VarToStr(params[1].value), QString::fromUtf8(c.cor)) << c.codigo;
    }
}

TEST(DescricaoSituacao, InvoiceAndEDocumentTextsAndEmissionForms) {
    ErpDatabase db;
    const struct {
        const char* sql;
        const char* texto;
    } cases[] = {
        {"ORVEX_NFE.DESCRICAO_SITUACAO('A','NE')", "Aberta"},
        {"ORVEX_NFE.DESCRICAO_SITUACAO('f','NE')", "Fechada"},
        {"ORVEX_NFE.DESCRICAO_SITUACAO('A','NF')", "Autorizada"},
        {"ORVEX_NFE.DESCRICAO_SITUACAO('C','NF')", "Cancelada"},
        {"ORVEX_NFE.DESCRICAO_SITUACAO('Z','NE')", ""},
        {"ORVEX_NFE.DESCRICAO_SITUACAO(NULL,'NE')", ""},
        {"ORVEX_NFE.DESCRICAO_FORMA_EMISSAO(1)", "Normal"},
        {"ORVEX_NFE.DESCRICAO_FORMA_EMISSAO(6)", "Contingência SVC-AN"},
        {"ORVEX_NFE.DESCRICAO_FORMA_EMISSAO(8)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VarToStr(Value(db.Conn(), QStringLiteral("SELECT %1 T FROM DUAL").arg(QString::fromUtf8(c.sql)))),
                  QString::fromUtf8(c.texto))
            << c.sql;
}

// The supply flag starts at 0, stays set after the block's COMMIT, and is seen only by the
// connection that set it.
TEST(PkgNotaEntrada, SupplyFlagBelongsToTheConnection) {
    ErpDatabaseFile file;
    auto a = file.Open();
    auto b = file.Open();
    const QString get = QStringLiteral("SELECT ORVEX_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO F FROM DUAL");
    EXPECT_EQ(VarToInt(Value(*a, get)), 0);
    Exec(*a, QStringLiteral("BEGIN\nOrvex_mat.pkg_nota_entrada.set_nota_suprimento(1);\ncommit;\nEND;"));
    EXPECT_EQ(VarToInt(Value(*a, get)), 1);
    EXPECT_EQ(VarToInt(Value(*b, get)), 0);
    Exec(*a, QStringLiteral("BEGIN\nOrvex_mat.pkg_nota_entrada.set_nota_suprimento(0);\ncommit;\nEND;"));
    EXPECT_EQ(VarToInt(Value(*a, get)), 0);
}

TEST(GerarNumeroNfe, NextOwnNumberOfTheTypesSeries) {
    ErpDatabase db;
    // The number is the highest one already used in the type's series plus one, or 1 when the
    // series has none.
    const QString sql = QStringLiteral("SELECT /*PRG #1753*/ ORVEX_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA,:TIPO_NOTA) NUMERO_NOTA FROM DUAL");
    auto numero = [&](double empresa, const char* tipo) {
        return VarToInt(Value(db.Conn(), sql, {Param(QStringLiteral("CODIGO_EMPRESA"), empresa, FieldType::Float),
                                               Param(QStringLiteral("TIPO_NOTA"), QString::fromUtf8(tipo), FieldType::String)}));
    };
    // The demo's own return 1 is series 2 (the returns'); series 1 has none yet.
    EXPECT_EQ(numero(1, "DS"), 2);
    EXPECT_EQ(numero(1, "NE"), 1);
    // Outbound invoices share the series' numbering; typed invoices (origin 'M') do not count.
    Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, ESPECIE) "
                                   "VALUES (1, 1, 4410, '1', 'NFe')"));
    // The outbound invoice 4410 in series 1 makes the next number 4411. NEP and company 2 count on
    // their own and start at 1.
    EXPECT_EQ(numero(1, "NE"), 4411);
    EXPECT_EQ(numero(1, "NEP"), 1);
    EXPECT_EQ(numero(2, "NE"), 1);
    // An unknown invoice type raises Exception rather than returning a number.
    EXPECT_THROW(numero(1, "XX"), Exception);
}

TEST(ErpRoutines, DigitsOfATextAndGroupingAccounts) {
    ErpDatabase db;
    const struct {
        const char* sql;
        const char* valor;
    } cases[] = {
        {"ORVEX.SO_NUMERO('11.222.333/0001-81')", "11222333000181"},
        {"ORVEX.SO_NUMERO('123.456.789-09')", "12345678909"},
        {"ORVEX.SO_NUMERO('sem dígitos')", ""},
        {"ORVEX.SO_NUMERO(NULL)", ""},
        {"ORVEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(1)", "1"},
        {"ORVEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(2)", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VarToStr(Value(db.Conn(), QStringLiteral("SELECT %1 V FROM DUAL").arg(QString::fromUtf8(c.sql)))),
                  QString::fromUtf8(c.valor))
            << c.sql;
    // A text with no digits gives Null, which VarToStr shows as "" in the cases above.
    EXPECT_TRUE(VarIsNull(Value(db.Conn(), QStringLiteral("SELECT ORVEX.SO_NUMERO('abc') V FROM DUAL"))));
}
