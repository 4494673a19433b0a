// The header editor's conference tab: divergences, physical reception and the
// payment protocol.
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"
#include "framework/FuncoesBanco.h"

#include <cmath>

using detalhe::Consulta;

namespace {

// Bands of the reception grid, in order.
enum BandaRecepcao {
    bProduto, bNotaFiscal, bRecepcao, bRefaturamento, bAjusteEntrada, bAjusteSaida, bNFSaida, bNFComplemento, bNFDevolucao,
    bDiferenca
};

// Background of a selected or focused cell in both custom draws of this tab, always painted with
// white text.
const TColor kAzulSelecao = TColor(6956042);

// The component rows of each invoice product, from every source that moves
// its goods; a component counts under the highest item material whose
// product's composition (ORVEX_VEN.COMPOSICAO) holds it or is its own.
QString ConsultaComponentes() {
    // Parent-material subquery, with %1 filled in by each source: the highest item material of
    // this invoice whose product has a composition row where either the component's material or
    // the product's own material is %1. A product with no composition rows yields NULL, and the
    // outer WHERE then drops that row.
    const QString pai = QStringLiteral(
        "(SELECT MAX(I.CODIGO_MATERIAL) FROM ORVEX_MAT.ITEM_ENTRADA I "
        "JOIN ORVEX_VEN.PRODUTO PP ON PP.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
        "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND EXISTS (SELECT 1 FROM ORVEX_VEN.COMPOSICAO C "
        "LEFT JOIN ORVEX_VEN.PRODUTO PC ON PC.CODIGO_PRODUTO = C.CODIGO_PRODUTO_COMPONENTE "
        "WHERE C.CODIGO_PRODUTO = PP.CODIGO_PRODUTO AND (PC.CODIGO_MATERIAL = %1 OR PP.CODIGO_MATERIAL = %1)))");
    // Occurrence-report ids linked to the invoice, taken from the header and from each item; UNION
    // drops repeated ids, so a report named on several items is counted once in the IN lists.
    const QString boletins = QStringLiteral(
        "(SELECT N.ID_BOLETIM_OCORRENCIA_DEV FROM ORVEX_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota "
        "UNION SELECT IE.ID_BOLETIM_OCORRENCIA_DEV FROM ORVEX_MAT.ITEM_ENTRADA IE "
        "WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota)");
    // One source: its comment, the material column, the parent, the twelve
    // measures in order, and its FROM ... WHERE.
    auto fonte = [&](const QString& comentario, const QString& material, const QString& paiMaterial, const QStringList& m,
                     const QString& de) {
        // Builds one SELECT of the union. The first arg call fills %1 to %9 (comment, parent, m[0]
        // to m[6]). The second fills the remaining %10 to %14 with m[7] to m[11]. The FROM part's
        // own %1 is then filled with the material expression. Every source therefore returns the
        // same seventeen columns in the same order, which UNION ALL needs.
        return QStringLiteral("/* %1 */ SELECT M.CODIGO_MATERIAL || ' - ' || M.NOME PRODUTO, M.NOME DESCRICAO_PRODUTO, "
                              "M.CODIGO_UNIDADE_MEDIDA UNIDADE, %2 CODIGO_MATERIAL_PAI, M.CODIGO_MATERIAL, "
                              "%3 QTDE_NOTA, %4 PESO_NOTA, %5 QTDE_RECEPCAO, %6 PESO_RECEPCAO, %7 QTDE_REFATURAMENTO, "
                              "%8 PESO_REFATURAMENTO, %9 AJUSTE_ENTRADA, %10 AJUSTE_SAIDA, %11 QTDE_COMPLEMENTO, "
                              "%12 PESO_COMPLEMENTO, %13 QTDE_DEVOLUCAO, %14 PESO_DEVOLUCAO ")
                   .arg(comentario, paiMaterial, m[0], m[1], m[2], m[3], m[4], m[5], m[6])
                   .arg(m[7], m[8], m[9], m[10], m[11]) +
               de.arg(material);
    };
    // Twelve measure expressions set to "0", except the indices given. Index order is QTDE_NOTA,
    // PESO_NOTA, QTDE_RECEPCAO, PESO_RECEPCAO, QTDE_REFATURAMENTO, PESO_REFATURAMENTO,
    // AJUSTE_ENTRADA, AJUSTE_SAIDA, QTDE_COMPLEMENTO, PESO_COMPLEMENTO, QTDE_DEVOLUCAO,
    // PESO_DEVOLUCAO. So {2, ...} and {3, ...} fill the reception pair.
    auto zeros = [](std::initializer_list<std::pair<int, QString>> valores) {
        QStringList m(12, QStringLiteral("0"));
        for (const auto& [i, v] : valores) m[i] = v;
        return m;
    };
    // Links a physical reception to this invoice by note number, company and series, with a NULL
    // series matched as a blank on both sides. Only receptions whose document type is NULL or 'N'
    // qualify.
    const QString recepcao = QStringLiteral(
        "JOIN ORVEX_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO "
        "JOIN ORVEX_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota "
        "AND RP.NUMERO_NOTA_ENTRADA = NE.NOTA_ENTRADA AND NVL(RP.SERIE, ' ') = NVL(NE.SERIE, ' ') "
        "AND RP.CODIGO_EMPRESA = NE.CODIGO_EMPRESA AND NVL(RP.TIPO_DOCUMENTO, 'N') = 'N' ");
    // Eight sources in all, each feeding only its own measures; the outer query sums them per
    // component.
    QStringList fontes;
    // Material receptions. A NULL quantity counts as 1 piece and a NULL weight as 0.
    fontes << fonte(QStringLiteral("Itens Recepção Física Material"), QStringLiteral("R.CODIGO_MATERIAL"),
                    pai.arg(QStringLiteral("M.CODIGO_MATERIAL")),
                    zeros({{2, QStringLiteral("NVL(R.QUANTIDADE, 1)")}, {3, QStringLiteral("NVL(R.PESO, 0)")}}),
                    QStringLiteral("FROM ORVEX_VEN.ITEM_RECEPCAO_MATERIAL R ") + recepcao +
                        QStringLiteral("JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = %1"));
    // Product receptions. The material is the origin material when present, else the received one.
    // The parent falls back to the material itself, so these rows are never dropped for lacking a
    // composition. The supplier join also requires the reception's entity to be the invoice
    // supplier's.
    fontes << fonte(QStringLiteral("Itens Recepção Física Produto"), QStringLiteral("NVL(R.CODIGO_MATERIAL_ORIGEM, R.CODIGO_MATERIAL)"),
                    QStringLiteral("NVL(%1, M.CODIGO_MATERIAL)").arg(pai.arg(QStringLiteral("M.CODIGO_MATERIAL"))),
                    zeros({{2, QStringLiteral("NVL(R.QUANTIDADE, 1)")}, {3, QStringLiteral("NVL(R.PESO, 0)")}}),
                    QStringLiteral("FROM ORVEX_VEN.ITEM_RECEPCAO_PRODUTO R ") + recepcao +
                        QStringLiteral("JOIN ORVEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR "
                                       "AND F.ID_ENTIDADE = RP.ID_ENTIDADE "
                                       "JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = %1"));
    // Rebilled report items not yet physically received. When sold by KG, the quantity is 0 and
    // the weight is QUANTIDADE. Otherwise pieces are QUANTIDADE × QUANTIDADE_EMBALAGEM and weight
    // is pieces × PESO_LIQUIDO. For example, 3 packs of 12 at 0.5 give 36 pieces and 18.
    fontes << fonte(QStringLiteral("Itens BO Refaturamento"), QStringLiteral("B.CODIGO_MATERIAL"),
                    pai.arg(QStringLiteral("M.CODIGO_MATERIAL")),
                    zeros({{4, QStringLiteral("CASE WHEN B.UNIDADE_VENDA = 'KG' THEN 0 "
                                              "ELSE NVL(B.QUANTIDADE, 0) * NVL(B.QUANTIDADE_EMBALAGEM, 1) END")},
                           {5, QStringLiteral("CASE WHEN B.UNIDADE_VENDA = 'KG' THEN NVL(B.QUANTIDADE, 0) "
                                              "ELSE NVL(B.QUANTIDADE, 0) * NVL(B.QUANTIDADE_EMBALAGEM, 1) * "
                                              "NVL(B.PESO_LIQUIDO, 0) END")}}),
                    QStringLiteral("FROM ORVEX_VEN.ITEM_BOLETIM_REFATURAMENTO B "
                                   "JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = %1 "
                                   "WHERE B.REFATURAMENTO = 1 AND NVL(B.RECEPCAO_FISICA, 0) = 0 "
                                   "AND B.ID_BOLETIM_OCORRENCIA_DEV IN ") +
                        boletins);
    // Return-lot items of the linked reports count as received pieces and weight. A NULL quantity
    // here counts as 0, unlike the reception sources.
    fontes << fonte(QStringLiteral("Itens Recepção Física BO"), QStringLiteral("L.CODIGO_MATERIAL"),
                    pai.arg(QStringLiteral("M.CODIGO_MATERIAL")),
                    zeros({{2, QStringLiteral("NVL(L.QUANTIDADE, 0)")}, {3, QStringLiteral("NVL(L.PESO, 0)")}}),
                    QStringLiteral("FROM ORVEX_VEN.ITEM_LOTE_DEVOLUCAO L "
                                   "JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = %1 "
                                   "WHERE L.ID_BOLETIM_OCORRENCIA_DEV IN ") +
                        boletins);
    // Items of other finalized ('F') invoices that name this invoice's number as their complement,
    // with the same series, company and supplier. A NULL supplier matches a NULL through -1, and
    // the invoice itself is excluded.
    fontes << fonte(QStringLiteral("Itens Nota Complemento"), QStringLiteral("I.CODIGO_MATERIAL"),
                    pai.arg(QStringLiteral("M.CODIGO_MATERIAL")),
                    zeros({{8, QStringLiteral("NVL(I.QUANTIDADE_CAIXA, 0)")}, {9, QStringLiteral("NVL(I.QUANTIDADE, 0)")}}),
                    QStringLiteral("FROM ORVEX_MAT.NOTA_ENTRADA NE "
                                   "JOIN ORVEX_MAT.NOTA_ENTRADA C ON C.NOTA_COMPLEMENTO = NE.NOTA_ENTRADA "
                                   "AND NVL(C.SERIE_COMPLEMENTO, ' ') = NVL(NE.SERIE, ' ') AND C.CODIGO_EMPRESA = NE.CODIGO_EMPRESA "
                                   "AND NVL(C.CODIGO_FORNECEDOR, -1) = NVL(NE.CODIGO_FORNECEDOR, -1) AND C.SITUACAO = 'F' "
                                   "AND C.SEQUENCIAL_NOTA_ENTRADA <> NE.SEQUENCIAL_NOTA_ENTRADA "
                                   "JOIN ORVEX_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA "
                                   "JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = %1 "
                                   "WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota"));
    // Items of this invoice's returns whose situation is 'I'. The box count goes to QTDE_DEVOLUCAO
    // and the quantity to PESO_DEVOLUCAO.
    fontes << fonte(QStringLiteral("Itens Nota Devolução"), QStringLiteral("ID.CODIGO_MATERIAL"),
                    pai.arg(QStringLiteral("M.CODIGO_MATERIAL")),
                    zeros({{10, QStringLiteral("NVL(ID.QUANTIDADE_CAIXA, 0)")}, {11, QStringLiteral("NVL(ID.QUANTIDADE, 0)")}}),
                    QStringLiteral("FROM ORVEX_MAT.DEVOLUCAO_NOTA_ENTRADA D "
                                   "JOIN ORVEX_MAT.ITEM_DEVOLUCAO_NOTA_ENTRADA ID "
                                   "ON ID.ID_DEVOLUCAO_NOTA_ENTRADA = D.ID_DEVOLUCAO_NOTA_ENTRADA "
                                   "JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = %1 "
                                   "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND D.SITUACAO = 'I'"));
    // Stock adjustments of operation 'E' recorded against this invoice fill AJUSTE_ENTRADA only.
    fontes << fonte(QStringLiteral("Itens Ajuste Entrada"), QStringLiteral("A.CODIGO_MATERIAL"),
                    pai.arg(QStringLiteral("M.CODIGO_MATERIAL")), zeros({{6, QStringLiteral("NVL(A.QUANTIDADE, 0)")}}),
                    QStringLiteral("FROM ORVEX_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE A "
                                   "JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = %1 "
                                   "WHERE A.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND A.OPERACAO = 'E'"));
    // Adjustments of operation 'S' fill AJUSTE_SAIDA only.
    fontes << fonte(QStringLiteral("Itens Ajustes Saída"), QStringLiteral("A.CODIGO_MATERIAL"),
                    pai.arg(QStringLiteral("M.CODIGO_MATERIAL")), zeros({{7, QStringLiteral("NVL(A.QUANTIDADE, 0)")}}),
                    QStringLiteral("FROM ORVEX_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE A "
                                   "JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = %1 "
                                   "WHERE A.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND A.OPERACAO = 'S'"));
    // Weight sum that counts only components measured in KG. A component in any other unit sums to
    // 0 weight even when its source gave one.
    auto peso = [](const char* c) {
        return QStringLiteral("SUM(CASE WHEN X.UNIDADE = 'KG' THEN X.%1 ELSE 0 END) %1").arg(QLatin1String(c));
    };
    // Plain sum of one measure, aliased back to the same column name.
    auto soma = [](const char* c) { return QStringLiteral("SUM(X.%1) %1").arg(QLatin1String(c)); };
    // Outer query. It prefixes four spaces to PRODUTO, drops rows without a parent, and groups per
    // component and parent. The measures of all sources are summed into one row each, ordered by
    // parent. A component under two parents stays as two rows.
    return QStringLiteral("SELECT /*PRG #1754*/ '    ' || X.PRODUTO PRODUTO, X.DESCRICAO_PRODUTO, X.UNIDADE, "
                          "X.CODIGO_MATERIAL_PAI, X.CODIGO_MATERIAL, ") +
           QStringList{soma("QTDE_NOTA"), peso("PESO_NOTA"), soma("QTDE_RECEPCAO"), peso("PESO_RECEPCAO"),
                       soma("QTDE_REFATURAMENTO"), peso("PESO_REFATURAMENTO"), soma("AJUSTE_ENTRADA"), soma("AJUSTE_SAIDA"),
                       soma("QTDE_COMPLEMENTO"), peso("PESO_COMPLEMENTO"), soma("QTDE_DEVOLUCAO"), peso("PESO_DEVOLUCAO")}
               .join(QStringLiteral(", ")) +
           QStringLiteral(" FROM (") + fontes.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(") X WHERE X.CODIGO_MATERIAL_PAI IS NOT NULL "
                          "GROUP BY X.PRODUTO, X.DESCRICAO_PRODUTO, X.UNIDADE, X.CODIGO_MATERIAL_PAI, X.CODIGO_MATERIAL "
                          "ORDER BY X.CODIGO_MATERIAL_PAI");
}

// Sets the display format of each listed field the dataset has. Names it lacks are skipped, so one
// list can name fields that only some opens return.
void Formata(TDataSet* ds, std::initializer_list<const char*> campos, const QString& formato) {
    for (const char* c : campos)
        if (TField* f = ds->FindField(QString::fromLatin1(c))) f->DisplayFormat = formato;
}

}  // namespace

// Builds the conference tab. The datasets and their sources come first because every grid, memo
// and DB text created afterwards binds to one of those sources. Open hooks are attached here, but
// no query is opened; TrocaAbaConferencia and verificaWorkflow do that.
void TF_Nota_Entrada_Detalhe::CriaConjuntosConferencia() {
    // ---- datasets ----
    Q_Compra = Consulta(this, QStringLiteral("Q_Compra"),
                        QStringLiteral("SELECT /*PRG #1754*/ DESCRICAO OCORRENCIA, VALOR_A, VALOR_B, TIPO "
                                       "FROM ORVEX_MAT.NOTA_ENTRADA_DIVERGENCIA "
                                       "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    // Feeds the divergence list grid.
    DS_Compra = detalhe::Fonte(this, QStringLiteral("DS_Compra"), Q_Compra);
    // Only divergences of type 'RF' of the given invoice; the join to NOTA_ENTRADA keeps rows only
    // while the invoice exists.
    Q_Divergencias = Consulta(this, QStringLiteral("Q_Divergencias"),
                              QStringLiteral("SELECT /*PRG #1754*/ D.* FROM ORVEX_MAT.NOTA_ENTRADA N "
                                             "JOIN ORVEX_MAT.NOTA_ENTRADA_DIVERGENCIA D "
                                             "ON D.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA "
                                             "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                             "AND D.TIPO_DIVERGENCIA = 'RF'"));
    // Fills the invoice key from the header on every open, so a plain Open of this query needs no
    // prior parameter set.
    Q_Divergencias->BeforeOpen = [this](TDataSet* d) { Q_DivergenciasBeforeOpen(d); };
    // Per-user settings row for a company. The user parameter is trimmed and upper-cased on the
    // database side before comparison.
    Q_PermissaoBaixarDivergencias =
        Consulta(this, QStringLiteral("Q_PermissaoBaixarDivergencias"),
                 QStringLiteral("SELECT /*PRG #1754*/ * FROM ORVEX_MAT.PARAMETRO_MATERIAIS_USUARIO_CP "
                                "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND USUARIO = TRIM(UPPER(:USUARIO))"));
    // Approval history. DECODE turns 'R', 'A' and 'V' into words, and any other value, NULL
    // included, into 'Pendente'. verificaWorkflow compares against exactly these words.
    qryWorkflow = Consulta(this, QStringLiteral("qryWorkflow"),
                           QStringLiteral("SELECT /*PRG #1754*/ W.DATA, W.USUARIO, "
                                          "DECODE(W.SITUACAO, 'R', 'Reprovado', 'A', 'Aprovado', 'V', 'Vistado', 'Pendente') "
                                          "SITUACAO, W.JUSTIFICATIVA FROM ORVEX_MAT.APROVACAO_DIVERGENCIA_WORKFLOW W "
                                          "WHERE W.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    // Feeds the workflow panel's DB texts.
    dsWorkflow = detalhe::Fonte(this, QStringLiteral("dsWorkflow"), qryWorkflow);

    // Rows come from a table function of the invoice package, ordered by material. TOLERANCIA_DESC
    // renders the tolerance (NULL as 0) with two decimals, a comma as decimal mark and a trailing
    // '%'. It is left-padded to nine characters, so 5 shows as 5,00% right-aligned.
    Q_DivergenciaRecepcaoFisica = Consulta(
        this, QStringLiteral("Q_DivergenciaRecepcaoFisica"),
        QStringLiteral("SELECT /*PRG #1754*/ PPL.*, SUBSTR(PPL.CODIGO_MATERIAL || ' - ' || PPL.DESCRICAO_MATERIAL, 1, 255) PRODUTO, "
                       "LPAD(REPLACE(TO_CHAR(NVL(PPL.TOLERANCIA, 0), '990.00'), '.', ',') || '%', 9) TOLERANCIA_DESC "
                       "FROM TABLE(ORVEX_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:P_SEQUENCIAL_NOTA_ENTRADA)) PPL "
                       "ORDER BY PPL.CODIGO_MATERIAL"));
    // Formats numbers and sizes the master grid's columns after each open.
    Q_DivergenciaRecepcaoFisica->AfterOpen = [this](TDataSet* d) { Q_DivergenciaRecepcaoFisicaAfterOpen(d); };
    // Master source of the banded reception grid and of the resolution memo.
    ds_DivergenciaRecepcaoFisica = detalhe::Fonte(this, QStringLiteral("ds_DivergenciaRecepcaoFisica"), Q_DivergenciaRecepcaoFisica);
    // Component detail, built from the union above; its only parameter is p_sequencial_nota.
    Q_DivergenciaRecepcaoFisicaDet = Consulta(this, QStringLiteral("Q_DivergenciaRecepcaoFisicaDet"), ConsultaComponentes());
    // Formats the detail fields and expands masters that have components, after each open.
    Q_DivergenciaRecepcaoFisicaDet->AfterOpen = [this](TDataSet* d) { Q_DivergenciaRecepcaoFisicaDetAfterOpen(d); };
    // Detail source of the grid's second level.
    ds_DivergenciaRecepcaoFisicaDet =
        detalhe::Fonte(this, QStringLiteral("ds_DivergenciaRecepcaoFisicaDet"), Q_DivergenciaRecepcaoFisicaDet);

    // Payables of the invoice that a person pays: its own (not settled through
    // another invoice's due dates) and those it settles.
    const QString protocolo = QStringLiteral(
        "SELECT T.SEQUENCIAL_TITULO_PAGAR CHAVE, T.SEQUENCIAL_ESPECIE_TITULO CODIGO_ESPECIE, T.NUMERO_TITULO TITULO, "
        "T.DATA_VENCIMENTO, T.DATA_EMISSAO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_BANCO, T.NUMERO_TITULO_BANCO, "
        "ORVEX.FORMATA_CNPJ(F.CGC) CNPJ_FORNECEDOR, F.CODIGO_FORNECEDOR || ' - ' || F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, "
        "F.FANTASIA FANTASIA_FORNECEDOR, F.ENDERECO || ', ' || F.NUMERO ENDERECO_FORNECEDOR1, "
        "'CEP ' || F.CEP || ' - ' || F.BAIRRO || ' - ' || CID.NOME || ' - ' || F.UF ENDERECO_FORNECEDOR2, "
        "ET.DESCRICAO ESPECIE, N.NOTA_ENTRADA, N.DATA_ENTRADA DATA_ENTRADA_NOTA, "
        "N.SEQUENCIAL_CATEGORIA_ENTRADA || ' - ' || CAT.DESCRICAO CATEGORIA_NOTA, T.VALOR VALOR_TITULO, "
        "N.VALOR_TOTAL VALOR_NOTA, T.OBSERVACAO, FAV.RAZAO_SOCIAL NOME_VENDEDOR_FAV, "
        "CASE WHEN NVL(FAV.CODIGO_BANCO, 0) = 0 THEN NULL ELSE FAV.CODIGO_BANCO || ' - ' || BC.NOME END BANCO_FAV, "
        "FAV.CODIGO_AGENCIA CODIGO_AGENCIA_FAV, FAV.DIGITO_AGENCIA DIGITO_AGENCIA_FAV, "
        "FAV.CONTA_CORRENTE CONTA_CORRENTE_FORNECEDOR_FAV, FAV.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_FAV "
        "FROM ORVEX_FIN.V_TITULO_PAGAR T "
        "JOIN ORVEX_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
        "JOIN ORVEX_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
        "JOIN ORVEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
        "LEFT JOIN ORVEX_FIN.CIDADE CID ON CID.CODIGO_CIDADE = F.CODIGO_CIDADE "
        "LEFT JOIN ORVEX_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
        "LEFT JOIN ORVEX_MAT.FORNECEDOR FAV ON FAV.CODIGO_FORNECEDOR = NVL(T.CODIGO_FAVORECIDO, T.CODIGO_FORNECEDOR) "
        "LEFT JOIN ORVEX_FIN.BANCO BC ON BC.CODIGO_BANCO = FAV.CODIGO_BANCO "
        "WHERE NVL(T.ORIGEM, ' ') <> 'A' AND ");
    // Two halves joined by UNION, each appending its own condition after the template's trailing
    // "AND ". The first takes the invoice's own payables not tied to any due-date row. The second
    // takes payables tied to this invoice through VENCIMENTOS_NOTA. Both exclude origin 'A', and
    // UNION drops a payable found by both.
    Q_Protocolo = Consulta(
        this, QStringLiteral("Q_Protocolo"),
        QStringLiteral("SELECT /*PRG #1754*/ * FROM (") + protocolo +
            QStringLiteral("T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND NOT EXISTS (SELECT 1 FROM "
                           "ORVEX_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) "
                           "UNION ") +
            protocolo +
            QStringLiteral("EXISTS (SELECT 1 FROM ORVEX_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = "
                           "T.SEQUENCIAL_TITULO_PAGAR AND V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)) "
                           "ORDER BY DATA_VENCIMENTO"));
    // Source for the payment protocol.
    DS_Protocolo = detalhe::Fonte(this, QStringLiteral("DS_Protocolo"), Q_Protocolo);

    // ---- controls of the tab ----
    auto cria = [this](auto* c, TWinControl* parent, const QString& nome) {
        c->SetName(nome);
        c->Parent = parent;
        return c;
    };
    // A fixed caption inside a panel.
    auto rotulo = [&](TWinControl* parent, const QString& nome, const QString& caption) {
        auto* l = cria(new TLabel(this), parent, nome);
        l->Caption = caption;
        return l;
    };
    // A read-only text bound to one field of a source.
    auto texto = [&](TWinControl* parent, const QString& nome, TDataSource* ds, const QString& campo) {
        auto* t = cria(new TDBText(this), parent, nome);
        t->DataSource = ds;
        t->DataField = campo;
        return t;
    };
    // Direct write-off: who wrote the warnings off, when and why.
    Panel14 = cria(new TPanel(this), Panel26, QStringLiteral("Panel14"));
    // Panel14 and pnlWorkflow both fill Panel26. verificaWorkflow shows only one of them at a
    // time.
    Panel14->Align = alClient;
    rotulo(Panel14, QStringLiteral("Label70"), QStringLiteral("Data da Baixa"));
    // These three fields come from the invoice header's source, not from a query of this tab.
    texto(Panel14, QStringLiteral("DBText19"), DS_Nota_Entrada, QStringLiteral("DATA_BAIXA_DIVERGENCIA"));
    rotulo(Panel14, QStringLiteral("Label71"), QStringLiteral("Usuário"));
    texto(Panel14, QStringLiteral("DBText20"), DS_Nota_Entrada, QStringLiteral("USUARIO_BAIXA_DIVERGENCIA"));
    rotulo(Panel14, QStringLiteral("Label72"), QStringLiteral("Justificativa"));
    texto(Panel14, QStringLiteral("DBText21"), DS_Nota_Entrada, QStringLiteral("JUSTIFICATIVA_BAIXA_DIVERGEN"));
    // Approval workflow: the invoice's request as the approvers left it.
    pnlWorkflow = cria(new TPanel(this), Panel26, QStringLiteral("pnlWorkflow"));
    // Fills the same area as Panel14.
    pnlWorkflow->Align = alClient;
    // Hidden until verificaWorkflow finds a workflow write-off mode for the company.
    pnlWorkflow->Visible = false;
    rotulo(pnlWorkflow, QStringLiteral("lblWorkflowData"), QStringLiteral("Data"));
    texto(pnlWorkflow, QStringLiteral("txtWorkflowData"), dsWorkflow, QStringLiteral("DATA"));
    rotulo(pnlWorkflow, QStringLiteral("lblWorkflowUsuario"), QStringLiteral("Usuário"));
    texto(pnlWorkflow, QStringLiteral("txtWorkflowUsuario"), dsWorkflow, QStringLiteral("USUARIO"));
    rotulo(pnlWorkflow, QStringLiteral("lblWorkflowSituacao"), QStringLiteral("Situação"));
    texto(pnlWorkflow, QStringLiteral("txtWorkflowSituacao"), dsWorkflow, QStringLiteral("SITUACAO"));
    rotulo(pnlWorkflow, QStringLiteral("lblWorkflowJustificativa"), QStringLiteral("Justificativa"));
    texto(pnlWorkflow, QStringLiteral("txtWorkflowJustificativa"), dsWorkflow, QStringLiteral("JUSTIFICATIVA"));

    // Divergence list.
    cxGrdConferencia = cria(new TcxGrid(this), TabSheetConferencia, QStringLiteral("cxGrdConferencia"));
    cxGrdConferencia->Align = alClient;
    // The view is created on its own and joined to the grid through a level at the end of this
    // block.
    cxGrdConferenciaDBTableView1 = new TcxGridDBTableView(this);
    cxGrdConferenciaDBTableView1->SetName(QStringLiteral("cxGrdConferenciaDBTableView1"));
    cxGrdConferenciaDBTableView1->DataController.DataSource = DS_Compra;
    // All three data options are off, so the list stays read only whatever the columns allow.
    cxGrdConferenciaDBTableView1->OptionsData.Editing = false;
    cxGrdConferenciaDBTableView1->OptionsData.Deleting = false;
    cxGrdConferenciaDBTableView1->OptionsData.Inserting = false;
    cxGrdConferenciaDBTableView1->OptionsView.GroupByBox = false;
    // A read-only column bound to one field. Later calls pass either the conference view or the
    // reception views.
    auto coluna = [](TcxCustomGridTableView* v, const QString& nome, const QString& caption, const QString& campo) {
        TcxGridColumn* c = v->CreateColumn();
        c->SetName(nome);
        c->Caption = caption;
        c->DataBinding.FieldName = campo;
        c->Options.Editing = false;
        return c;
    };
    coluna(cxGrdConferenciaDBTableView1, QStringLiteral("cxGrdConferenciaDBTableView1TIPO"), QStringLiteral("Tipo"),
           QStringLiteral("TIPO"));
    TcxGridColumn* ocorrencia = coluna(cxGrdConferenciaDBTableView1, QStringLiteral("cxGrdConferenciaDBTableView1OCORRENCIA"),
                                       QStringLiteral("Ocorrência"), QStringLiteral("OCORRENCIA"));
    // The occurrence text goes through a read-only blob editor instead of a plain cell.
    ocorrencia->SetProperties<TcxBlobEditProperties>()->ReadOnly = true;
    coluna(cxGrdConferenciaDBTableView1, QStringLiteral("cxGrdConferenciaDBTableView1VALOR_A"), QStringLiteral("Valor A"),
           QStringLiteral("VALOR_A"));
    coluna(cxGrdConferenciaDBTableView1, QStringLiteral("cxGrdConferenciaDBTableView1VALOR_B"), QStringLiteral("Valor B"),
           QStringLiteral("VALOR_B"));
    // Colours the divergence list. Selected or focused cells are painted white on blue, while
    // other rows use red text when their TIPO is 'O' and black otherwise.
    cxGrdConferenciaDBTableView1->OnCustomDrawCell = [](TcxCustomGridTableView*, TCanvas* canvas,
                                                        TcxGridTableDataCellViewInfo* info, bool&) {
        // The early return keeps the red colour from overriding the selection highlight.
        if (info->Selected || info->Focused) {
            canvas->Font.Color = clWhite;
            canvas->Brush.Color = kAzulSelecao;
            return;
        }
        // Without a grid record or a TIPO column, the row counts as not mandatory and stays black.
        TcxCustomGridTableView* v = info->GridRecord ? info->GridRecord->GridView() : nullptr;
        TcxGridColumn* tipo = v ? v->GetColumnByFieldName(QStringLiteral("TIPO")) : nullptr;
        const bool obrigatoria =
            tipo && VarToStr(v->DataController.GetValue(info->GridRecord->RecordIndex(), tipo->Index())) == QLatin1String("O");
        canvas->Font.Color = obrigatoria ? clRed : clBlack;
    };
    // Attaching the view to a new level is what puts the list on screen.
    cxGrdConferencia->Levels()->Add()->GridView = cxGrdConferenciaDBTableView1;

    // Reception comparison, per product, with its components below.
    grpResolucaoDivergencia = cria(new TGroupBox(this), grpRecepcaoFisica, QStringLiteral("grpResolucaoDivergencia"));
    // Shows how to resolve the focused product's divergence, read from COMO_RESOLVER.
    grpResolucaoDivergencia->Caption = QStringLiteral("Resolução da Divergência");
    grpResolucaoDivergencia->Align = alRight;
    mmResolucaoDivergecia = cria(new TDBMemo(this), grpResolucaoDivergencia, QStringLiteral("mmResolucaoDivergecia"));
    mmResolucaoDivergecia->Align = alClient;
    // Read only, as is every grid of this tab.
    mmResolucaoDivergecia->ReadOnly = true;
    mmResolucaoDivergecia->DataSource = ds_DivergenciaRecepcaoFisica;
    mmResolucaoDivergecia->DataField = QStringLiteral("COMO_RESOLVER");

    cxGridRecepcaoFisica = cria(new TcxGrid(this), grpRecepcaoFisica, QStringLiteral("cxGridRecepcaoFisica"));
    cxGridRecepcaoFisica->Align = alClient;
    cxGridDBRecepcaoFisica = new TcxGridDBBandedTableView(this);
    cxGridDBRecepcaoFisica->SetName(QStringLiteral("cxGridDBRecepcaoFisica"));
    // The master view. KeyFieldNames must hold CODIGO_MATERIAL because the detail view's
    // MasterKeyFieldNames links through it.
    cxGridDBRecepcaoFisica->DataController.DataSource = ds_DivergenciaRecepcaoFisica;
    cxGridDBRecepcaoFisica->DataController.KeyFieldNames = QStringLiteral("CODIGO_MATERIAL");
    cxGridDBRecepcaoFisica->OptionsData.Editing = false;
    cxGridDBRecepcaoFisica->OptionsData.Deleting = false;
    cxGridDBRecepcaoFisica->OptionsData.Inserting = false;
    cxGridDBRecepcaoFisica->OptionsView.GroupByBox = false;
    // Captions in enum order. Band i receives the caption at position i, and the bands are later
    // addressed by index.
    for (const char* b : {"Produto", "Nota Fiscal", "Recepção", "Refaturamento", "Ajus.Entrada(-)", "Ajus.Saída(+)", "NF Saída",
                          "NF Compl.", "NF Dev.", "Diferença"})
        cxGridDBRecepcaoFisica->Bands.Add()->Caption = QString::fromUtf8(b);
    // Next column position of each band, so columns sit in the order they are added. Produto gets
    // 0 to 3, and each other band 0 and 1.
    int ordem[bDiferenca + 1] = {};
    // Adds a read-only column to the given band at that band's next free position.
    auto banda = [&](int band, const char* nome, const char* caption, const char* campo) {
        TcxGridColumn* c = coluna(cxGridDBRecepcaoFisica, QString::fromLatin1(nome), QString::fromUtf8(caption),
                                  QString::fromLatin1(campo));
        c->Position.BandIndex = band;
        c->Position.ColIndex = ordem[band]++;
        return c;
    };
    // Its width is reset by GradeRecepcao to v_larguracoluna.
    RecepcaoFisicaDBProduto = banda(bProduto, "RecepcaoFisicaDBProduto", "Descrição", "DESCRICAO_MATERIAL");
    // Kept as a member so GradeRecepcao can move it out of the band and back to position 1.
    RecepcaoFisicaDBTolerancia = banda(bProduto, "RecepcaoFisicaDBTolerancia", "Tolerância", "TOLERANCIA_DESC");
    banda(bProduto, "RecepcaoFisicaDBUnidade", "Und", "UNIDADE_ENTRADA");
    banda(bProduto, "RecepcaoFisicaDBCodigo", "Código", "CODIGO_MATERIAL");
    banda(bNotaFiscal, "RecepcaoFisicaDBQtdeNota", "Pç", "QTDE_NOTA");
    banda(bNotaFiscal, "RecepcaoFisicaDBPesoNota", "Kg", "PESO_NOTA");
    banda(bRecepcao, "RecepcaoFisicaDBQtdeRecepcao", "Pç", "QTDE_RECEPCAO");
    banda(bRecepcao, "RecepcaoFisicaDBPesoRecepcao", "Kg", "PESO_RECEPCAO");
    banda(bRefaturamento, "RecepcaoFisicaDBQtdeRefaturamento", "Pç", "QTDE_REFATURAMENTO");
    banda(bRefaturamento, "RecepcaoFisicaDBPesoRefaturamento", "Kg", "PESO_REFATURAMENTO");
    banda(bAjusteEntrada, "RecepcaoFisicaDBAjusteEntrada", "Kg", "AJUSTE_ENTRADA");
    banda(bAjusteEntrada, "RecepcaoFisicaDBAjusteEntradaPc", "Pç", "AJUSTE_ENTRADA_PC");
    banda(bAjusteSaida, "RecepcaoFisicaDBAjusteSaida", "Kg", "AJUSTE_SAIDA");
    banda(bAjusteSaida, "RecepcaoFisicaDBAjusteSaidaPc", "Pç", "AJUSTE_SAIDA_PC");
    // The NF Saída pair shows only in occurrence-report mode (see GradeRecepcao).
    RecepcaoFisicaDBQtdeSaida = banda(bNFSaida, "RecepcaoFisicaDBQtdeSaida", "Pç", "QUANTIDADE_SAIDA");
    RecepcaoFisicaDBPesoSaida = banda(bNFSaida, "RecepcaoFisicaDBPesoSaida", "Kg", "PESO_SAIDA");
    // The complement and return pairs are hidden in occurrence-report mode.
    // ColunasRecepcaoMaterial also hides the piece columns and recaptions the weight ones.
    RecepcaoFisicaDBPesoComplemento = banda(bNFComplemento, "RecepcaoFisicaDBPesoComplemento", "Kg", "PESO_NF_COMPLEMENTO");
    RecepcaoFisicaDBQtdeComplemento = banda(bNFComplemento, "RecepcaoFisicaDBQtdeComplemento", "Pç", "QTDE_NF_COMPLEMENTO");
    RecepcaoFisicaDBPesoDevolucao = banda(bNFDevolucao, "RecepcaoFisicaDBPesoDevolucao", "Kg", "PESO_NF_DEVOLUCAO");
    RecepcaoFisicaDBQtdeDevolucao = banda(bNFDevolucao, "RecepcaoFisicaDBQtdeDevolucao", "Pç", "QTDE_NF_DEVOLUCAO");
    // The difference pair. Only the weight column gets its own colouring.
    RecepcaoFisicaDBDifQtde = banda(bDiferenca, "RecepcaoFisicaDBDifQtde", "Pç", "DIFERENCA_QTDE");
    RecepcaoFisicaDBDifPeso = banda(bDiferenca, "RecepcaoFisicaDBDifPeso", "Kg", "DIFERENCA_PESO");
    // Paints a negative weight difference in bold red. A focused or selected cell turns white on
    // blue instead, unless itemRecepcaoSelect is set.
    RecepcaoFisicaDBDifPeso->OnCustomDrawCell = [this](TcxCustomGridTableView*, TCanvas* canvas,
                                                       TcxGridTableDataCellViewInfo* info, bool&) {
        // Whole kilograms decide: a few grams short is no shortage.
        const double kg = std::round(VarIsNull(info->Value) ? 0.0 : VarToFloat(info->Value));
        canvas->Font.Color = kg < 0 ? clRed : clBlack;
        canvas->Font.Style = kg < 0 ? TFontStyles(fsBold) : TFontStyles(0);
        if ((info->Selected || info->Focused) && !itemRecepcaoSelect) {
            canvas->Font.Color = clWhite;
            // Clears the bold so the selected cell does not keep the shortage emphasis.
            canvas->Font.Style = 0;
            canvas->Brush.Color = kAzulSelecao;
        }
    };
    // Each focus attempt on a master row clears itemRecepcaoSelect, which lets the selection
    // colours above show again.
    cxGridDBRecepcaoFisica->OnCanFocusRecord = [this](TcxCustomGridTableView*, TcxCustomGridRecord*, bool&) {
        itemRecepcaoSelect = false;
    };

    cxGridDBRecepcaoFisicaDet = new TcxGridDBTableView(this);
    cxGridDBRecepcaoFisicaDet->SetName(QStringLiteral("cxGridDBRecepcaoFisicaDet"));
    // Detail rows belong to the master row whose CODIGO_MATERIAL equals their CODIGO_MATERIAL_PAI.
    cxGridDBRecepcaoFisicaDet->DataController.DataSource = ds_DivergenciaRecepcaoFisicaDet;
    cxGridDBRecepcaoFisicaDet->DataController.KeyFieldNames = QStringLiteral("CODIGO_MATERIAL");
    cxGridDBRecepcaoFisicaDet->DataController.MasterKeyFieldNames = QStringLiteral("CODIGO_MATERIAL");
    cxGridDBRecepcaoFisicaDet->DataController.DetailKeyFieldNames = QStringLiteral("CODIGO_MATERIAL_PAI");
    cxGridDBRecepcaoFisicaDet->OptionsData.Editing = false;
    cxGridDBRecepcaoFisicaDet->OptionsData.Deleting = false;
    cxGridDBRecepcaoFisicaDet->OptionsData.Inserting = false;
    cxGridDBRecepcaoFisicaDet->OptionsView.GroupByBox = false;
    // Detail columns, in display order. The last entry adds an empty, unbound column.
    struct {
        const char *nome, *caption, *campo;
    } const det[] = {{"RecepcaoFisicaDetProduto", "Produto", "CODIGO_MATERIAL"},
                     {"RecepcaoFisicaDetDescricao", "Descrição", "DESCRICAO_PRODUTO"},
                     {"RecepcaoFisicaDetUnidade", "Und", "UNIDADE"},
                     {"RecepcaoFisicaDetQtdeNota", "Pç", "QTDE_NOTA"},
                     {"RecepcaoFisicaDetPesoNota", "Kg", "PESO_NOTA"},
                     {"RecepcaoFisicaDetQtdeRecepcao", "Pç", "QTDE_RECEPCAO"},
                     {"RecepcaoFisicaDetPesoRecepcao", "Kg", "PESO_RECEPCAO"},
                     {"RecepcaoFisicaDetQtdeRefaturamento", "Pç", "QTDE_REFATURAMENTO"},
                     {"RecepcaoFisicaDetPesoRefaturamento", "Kg", "PESO_REFATURAMENTO"},
                     {"RecepcaoFisicaDetAjusteEntrada", "Kg", "AJUSTE_ENTRADA"},
                     {"RecepcaoFisicaDetAjusteSaida", "Kg", "AJUSTE_SAIDA"},
                     {"RecepcaoFisicaDetQtdeComplemento", "Pç", "QTDE_COMPLEMENTO"},
                     {"RecepcaoFisicaDetPesoComplemento", "Kg", "PESO_COMPLEMENTO"},
                     {"RecepcaoFisicaDetQtdeDevolucao", "Pç", "QTDE_DEVOLUCAO"},
                     {"RecepcaoFisicaDetPesoDevolucao", "Kg", "PESO_DEVOLUCAO"},
                     {"RecepcaoFisicaDetVazio", "", ""}};
    for (const auto& d : det)
        coluna(cxGridDBRecepcaoFisicaDet, QString::fromLatin1(d.nome), QString::fromUtf8(d.caption), QString::fromLatin1(d.campo));

    // The master level carries the banded view.
    cxGridRecepcaoFisicaLevel1 = cxGridRecepcaoFisica->Levels()->Add();
    cxGridRecepcaoFisicaLevel1->SetName(QStringLiteral("cxGridRecepcaoFisicaLevel1"));
    cxGridRecepcaoFisicaLevel1->GridView = cxGridDBRecepcaoFisica;
    // Adding the detail level under the master level is what places component rows beneath each
    // product.
    cxGridRecepcaoFisicaLevel2 = cxGridRecepcaoFisicaLevel1->Add();
    cxGridRecepcaoFisicaLevel2->SetName(QStringLiteral("cxGridRecepcaoFisicaLevel2"));
    cxGridRecepcaoFisicaLevel2->GridView = cxGridDBRecepcaoFisicaDet;
    // Starts hidden. TrocaAbaConferencia shows it only when existemItensCompostos() reports
    // composed items.
    cxGridRecepcaoFisicaLevel2->Visible = false;
}

// Copies the header's invoice key into the only parameter, so the query always follows the current
// header row.
void TF_Nota_Entrada_Detalhe::Q_DivergenciasBeforeOpen(TDataSet*) {
    Q_Divergencias->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value =
        Cabecalho()->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
}

void TF_Nota_Entrada_Detalhe::Q_DivergenciaRecepcaoFisicaAfterOpen(TDataSet* d) {
    // Weights and adjustments of the master show four decimals. PESO_SAIDA shows three, and the
    // piece counts show two.
    Formata(d, {"PESO_NOTA", "PESO_RECEPCAO", "PESO_REFATURAMENTO", "PESO_NF_DEVOLUCAO", "PESO_NF_COMPLEMENTO", "AJUSTE_ENTRADA",
                "AJUSTE_SAIDA", "DIFERENCA_PESO"},
            QStringLiteral("#,###,###,##0.0000"));
    Formata(d, {"PESO_SAIDA"}, QStringLiteral("#,###,###,##0.000"));
    Formata(d, {"QTDE_NOTA", "QTDE_RECEPCAO", "QTDE_REFATURAMENTO", "QTDE_NF_DEVOLUCAO", "QTDE_NF_COMPLEMENTO", "DIFERENCA_QTDE",
                "QUANTIDADE_SAIDA", "AJUSTE_SAIDA_PC", "AJUSTE_ENTRADA_PC"},
            QStringLiteral("#,###,###,##0.00"));
    // Each column as wide as its widest text (an average character of 7 pixels).
    TcxGridDBBandedTableView* v = cxGridDBRecepcaoFisica;
    // Sizes each column from its caption and the text of every loaded row, at 7 pixels per
    // character plus 8. A caption "Kg" with a widest cell of "1.234,5678" (10 characters) gives 10
    // × 7 + 8 = 78.
    for (int c = 0; c < v->ColumnCount(); ++c) {
        TcxGridColumn* col = v->Columns(c);
        int largura = int(col->Caption.size());
        for (int r = 0; r < v->DataController.RecordCount(); ++r)
            largura = std::max(largura, int(col->CellText(r).size()));
        col->Width = largura * 7 + 8;
    }
}

void TF_Nota_Entrada_Detalhe::Q_DivergenciaRecepcaoFisicaDetAfterOpen(TDataSet* d) {
    // Detail weights and adjustments show three decimals, pieces two, and rebilled pieces none.
    Formata(d, {"PESO_NOTA", "PESO_RECEPCAO", "PESO_REFATURAMENTO", "PESO_COMPLEMENTO", "PESO_DEVOLUCAO"},
            QStringLiteral("#,###,###,##0.000"));
    Formata(d, {"QTDE_NOTA", "QTDE_RECEPCAO", "QTDE_DEVOLUCAO", "QTDE_COMPLEMENTO"}, QStringLiteral("#,###,###,##0.00"));
    Formata(d, {"QTDE_REFATURAMENTO"}, QStringLiteral("#,###,###,##0"));
    Formata(d, {"AJUSTE_ENTRADA", "AJUSTE_SAIDA"}, QStringLiteral("#,###,###,##0.000"));
    // Products with components open expanded; the others have nothing to expand.
    TQuery* mestre = Q_DivergenciaRecepcaoFisica;
    // With the master closed there is nothing to expand.
    if (!mestre->Active()) return;
    // Walks every master row.
    mestre->First();
    while (!mestre->Eof()) {
        // Expansion is tried only while the detail query is open and has rows.
        if (Q_DivergenciaRecepcaoFisicaDet->Active() && !Q_DivergenciaRecepcaoFisicaDet->IsEmpty()) {
            try {
                // It asks the grid, not the dataset, for the focused record. That record is
                // expanded only when it has detail records in the component view.
                const int r = cxGridDBRecepcaoFisica->DataController.GetFocusedRecordIndex();
                if (!cxGridDBRecepcaoFisica->DataController.DetailRecordIndices(r, cxGridDBRecepcaoFisicaDet).empty())
                    cxGridDBRecepcaoFisica->Controller.FocusedRecord()->Expanded = true;
            } catch (const std::exception&) {
                // A row that cannot expand stays closed; the others still open.
            }
        }
        // Any exception from the lookup or expansion is swallowed per row, so the walk always
        // reaches Eof.
        mestre->Next();
    }
    // Leaves the master on its first row.
    mestre->First();
}

void TF_Nota_Entrada_Detalhe::GradeRecepcao() {
    // Resets the product width first, so that repeated calls adding the tolerance width below do
    // not keep widening the column.
    RecepcaoFisicaDBProduto->Width = v_larguracoluna;
    TcxGridBands& bandas = cxGridDBRecepcaoFisica->Bands;
    // Occurrence-report mode holds only when solicita_boletim_ocorrencia is 1 and the conference
    // tab is the active page. Any other page gives the full layout.
    const bool boletim = solicita_boletim_ocorrencia == 1 && PageControl1->ActivePage() == TabSheetConferencia;
    // Outgoing-invoice band and columns show in that mode. The complement and return bands and
    // columns show otherwise, so the two sets never appear together.
    bandas.Items(bNFSaida)->Visible = boletim;
    for (TcxGridColumn* c : {RecepcaoFisicaDBQtdeSaida, RecepcaoFisicaDBPesoSaida}) c->Visible = boletim;
    for (int b : {bNFComplemento, bNFDevolucao}) bandas.Items(b)->Visible = !boletim;
    for (TcxGridColumn* c : {RecepcaoFisicaDBPesoComplemento, RecepcaoFisicaDBQtdeComplemento, RecepcaoFisicaDBPesoDevolucao,
                             RecepcaoFisicaDBQtdeDevolucao})
        c->Visible = !boletim;
    // In that mode the tolerance column is unbanded and hidden, and its width is added to the
    // product column.
    if (boletim) {
        // The tolerance leaves the bands and its room goes to the product.
        RecepcaoFisicaDBTolerancia->Position.BandIndex = -1;
        RecepcaoFisicaDBTolerancia->Visible = false;
        RecepcaoFisicaDBProduto->Width = RecepcaoFisicaDBProduto->Width + RecepcaoFisicaDBTolerancia->Width;
    } else {
        // The tolerance goes back to the product band at position 1, right after the description.
        RecepcaoFisicaDBTolerancia->Position.BandIndex = bProduto;
        RecepcaoFisicaDBTolerancia->Position.ColIndex = 1;
        RecepcaoFisicaDBTolerancia->Visible = true;
    }
}

void TF_Nota_Entrada_Detalhe::TrocaAbaConferencia() {
    // Reads the header's invoice key once and uses it for all three reopens. Each query names its
    // parameter differently, so the names here must match their SQL.
    const Variant chave = Cabecalho()->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    // Reopening the master before the detail fires the master's AfterOpen before the detail's. The
    // detail's AfterOpen then walks an already open master.
    detalhe::Reabre(Q_Compra, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), chave);
    detalhe::Reabre(Q_DivergenciaRecepcaoFisica, QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), chave);
    detalhe::Reabre(Q_DivergenciaRecepcaoFisicaDet, QStringLiteral("p_sequencial_nota"), chave);
    // Shows the component level only when the invoice has composed items.
    cxGridRecepcaoFisicaLevel2->Visible = existemItensCompostos();
}

void TF_Nota_Entrada_Detalhe::FechaConferencia() {
    // Only the reception queries are closed. The divergence list stays open.
    Q_DivergenciaRecepcaoFisica->Close();
    Q_DivergenciaRecepcaoFisicaDet->Close();
}

// With material true, the piece columns are hidden and the weight columns are captioned
// "Quantidade"; with false, pieces show and weights read "Kg". A field missing from the view is
// skipped.
void TF_Nota_Entrada_Detalhe::ColunasRecepcaoMaterial(bool material) {
    for (const char* campo : {"QTDE_NOTA", "QTDE_RECEPCAO", "QTDE_NF_COMPLEMENTO", "QTDE_NF_DEVOLUCAO", "DIFERENCA_QTDE"})
        if (TcxGridColumn* c = cxGridDBRecepcaoFisica->GetColumnByFieldName(QString::fromLatin1(campo))) c->Visible = !material;
    for (const char* campo : {"PESO_NOTA", "PESO_RECEPCAO", "PESO_NF_COMPLEMENTO", "PESO_NF_DEVOLUCAO", "DIFERENCA_PESO"})
        if (TcxGridColumn* c = cxGridDBRecepcaoFisica->GetColumnByFieldName(QString::fromLatin1(campo)))
            c->Caption = material ? QStringLiteral("Quantidade") : QStringLiteral("Kg");
}

void TF_Nota_Entrada_Detalhe::verificaWorkflow() {
    // Reads the company's divergence write-off mode, with a NULL setting read as 0.
    const int forma = VarToInt(BuscaValorTabela(QStringLiteral("ORVEX_MAT.NOTA_ENTRADA_PARAMETROS"),
                                                QStringLiteral("NVL(FORMA_BAIXAR_DIVERGENCIA, 0)"),
                                                QStringLiteral("CODIGO_EMPRESA"), QString(),
                                                Cabecalho()->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->GetAsVariant()));
    // Mode 0 is the direct write-off. The reopen button and menu item are switched off, the
    // protocol button moves left into the freed space, and the write-off panel replaces the
    // workflow panel.
    if (forma == 0) {
        b_reabrir->Enabled = false;
        b_reabrir->Visible = false;
        btnProtocolo->Left = 510;
        ReabrirDivergncias1->Enabled = false;
        Panel14->Visible = true;
        pnlWorkflow->Visible = false;
        return;
    }
    // In workflow mode, the workflow panel shows and its history is reloaded for the header's
    // invoice.
    btnProtocolo->Left = 646;
    b_reabrir->Visible = true;
    Panel14->Visible = false;
    pnlWorkflow->Visible = true;
    detalhe::Reabre(qryWorkflow, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                    Cabecalho()->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant());
    // Reopen stays disabled unless the conference button reads "&Fechar Nota", and then the lock
    // state is left untouched.
    if (b_conferir_nota->Caption() != QLatin1String("&Fechar Nota")) {
        b_reabrir->Enabled = false;
        return;
    }
    // Only the first row the query returns decides. No rows counts as an empty state.
    qryWorkflow->First();
    const QString situacao = qryWorkflow->IsEmpty() ? QString() : qryWorkflow->FieldByName(QStringLiteral("SITUACAO"))->GetAsString();
    // No history or a rejection unlocks the form and shows the access key. Pending or visaed locks
    // it. An approval leaves the controls as they are.
    if (situacao.isEmpty() || situacao == QLatin1String("Reprovado")) {
        TravaPorWorkflow(false);
        ExibeChaveAcesso();
    } else if (situacao == QLatin1String("Pendente") || situacao == QLatin1String("Vistado")) {
        TravaPorWorkflow(true);
    }
}

// Walks every control the form owns and locks or unlocks it for the workflow. Components that are
// not controls, and controls of other kinds, are left as they are. The header's state and SITUACAO
// are read once before the walk.
void TF_Nota_Entrada_Detalhe::TravaPorWorkflow(bool trava) {
    TDataSet* cab = Cabecalho();
    const bool insere = cab->State() == dsInsert;
    const QString sit = cab->FieldByName(QStringLiteral("SITUACAO"))->GetAsString();
    // True when the component is one of the listed controls, compared by pointer.
    auto nomeEm = [](TComponent* c, std::initializer_list<TControl*> lista) {
        for (TControl* x : lista)
            if (x == c) return true;
        return false;
    };
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* c = dynamic_cast<TControl*>(Components(i));
        if (!c) continue;
        // Sets Enabled and the colour for that state together.
        auto cor = [c](bool livre, TColor livreCor, TColor presaCor) {
            c->Enabled = livre;
            c->Color = livre ? livreCor : presaCor;
        };
        // Text-like entry controls, data-bound or not. In the unlock pass, TDBEdit gets its own
        // branch before this group.
        const bool campo = c->InheritsFrom(QStringLiteral("TDBEdit")) || c->InheritsFrom(QStringLiteral("TDBMemo")) ||
                           c->InheritsFrom(QStringLiteral("TDBComboBox")) ||
                           c->InheritsFrom(QStringLiteral("TDBLookupControl")) || c->InheritsFrom(QStringLiteral("TEdit")) ||
                           c->InheritsFrom(QStringLiteral("TComboBox")) || c->InheritsFrom(QStringLiteral("TMemo"));
        // Locking disables every entry field and radio group and greys fields and date edits.
        // Among speed buttons, only new, save, exit and reopen stay usable.
        if (trava) {
            if (campo) {
                cor(false, clWindow, clMenu);
            } else if (auto* d = dynamic_cast<TcxDBDateEdit*>(c)) {
                d->Enabled = false;
                d->Style.Color = clMenu;
            } else if (c->InheritsFrom(QStringLiteral("TcxDBRadioGroup"))) {
                c->Enabled = false;
            } else if (auto* b = dynamic_cast<TSpeedButton*>(c)) {
                b->Enabled = b == B_Novo || b == B_Grava || b == B_Sair || b == b_reabrir;
            }
            continue;
        }
        // Unlocking a TDBEdit has four cases. Six fields always stay disabled with a white
        // background. The two identity fields re-enable only when inserting. Three fields keep
        // their current state. The rest re-enable, except those bound to FRETE or
        // SUBSTITUICAO_ICMS.
        if (c->InheritsFrom(QStringLiteral("TDBEdit"))) {
            if (nomeEm(c, {DBEdit4, DBEdit25, DBEdit30, DBEdit32, DBEdit2, DBEdit3})) {
                c->Enabled = false;
                c->Color = clWindow;
            } else if (nomeEm(c, {DBEdtCNPJPessoa, DBEdit1})) {
                if (insere) cor(true, clWindow, clWindow);
            } else if (!nomeEm(c, {DBEdit5, DBEdit28, DBEdit31})) {
                // The freight and ICMS-ST value fields keep their state as well.
                const QString campoDb = static_cast<TDBEdit*>(c)->DataField();
                if (campoDb != QLatin1String("FRETE") && campoDb != QLatin1String("SUBSTITUICAO_ICMS")) cor(true, clWindow, clWindow);
            }
        } else if (campo) {
            // Other entry fields are always re-enabled.
            cor(true, clWindow, clWindow);
        } else if (auto* d = dynamic_cast<TcxDBDateEdit*>(c)) {
            // Only these two date edits change on unlock. They are editable only while inserting
            // and greyed otherwise.
            if (d == DBDateEdit1 || d == DBDateEdit2) {
                d->Enabled = insere;
                d->Style.Color = insere ? clWindow : clMenu;
            }
        } else if (c->InheritsFrom(QStringLiteral("TCustomRadioGroup")) || c->InheritsFrom(QStringLiteral("TcxDBRadioGroup"))) {
            c->Enabled = true;
        } else if (auto* b = dynamic_cast<TSpeedButton*>(c)) {
            // Every speed button except reopen is enabled once unlocked.
            b->Enabled = b != b_reabrir;
        }
    }
    if (!trava) {
        // Write-off is offered for situation 'D', and for 'V' only when not inserting. 'V' during
        // an insert gives false.
        const bool baixa = (sit == QLatin1String("D") || sit == QLatin1String("V")) && !(sit == QLatin1String("V") && insere);
        b_baixar->Enabled = baixa;
    }
    // The close and write-off menu items follow the unlocked state, while reopen follows the
    // locked one.
    FecharNota1->Enabled = !trava;
    BaixarDivergncias1->Enabled = !trava;
    ReabrirDivergncias1->Enabled = trava;
}
