// The header editor's item lines and the equipment history of its items.
#include "framework/FuncoesBanco.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"

#include <QStringList>

using detalhe::Consulta;

namespace {

// Joins the UTF-8 literals with a newline between each pair and none at the end, which is how the
// multi-line SQL texts below are built. For example, {"SELECT 1", "  FROM X"} becomes "SELECT 1\n
// FROM X", and an empty list yields an empty string.
QString Linhas(std::initializer_list<const char*> linhas) {
    QStringList l;
    for (const char* s : linhas) l << QString::fromUtf8(s);
    return l.join(QLatin1Char('\n'));
}

// Converts both literals from UTF-8 before passing them to detalhe::Coluna, so that titles with
// accents such as "Descrição" or "Acréscimo" keep their characters. The field name comes first and
// the grid title second.
void Coluna(TDBGrid* g, const char* campo, const char* titulo) {
    detalhe::Coluna(g, QString::fromUtf8(campo), QString::fromUtf8(titulo));
}

using detalhe::Formato;

// Item columns the item editor changes, written back from the field of the
// same name.
const char* const kColunasItem[] = {
    "CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO", "UNIDADE_ENTRADA", "QUANTIDADE", "QUANTIDADE_UND", "QUANTIDADE_CONFERIDA",
    "QUANTIDADE_CONVERSAO", "QUANTIDADE_CAIXA", "QUANTIDADE_EMBALAGEM", "VALOR_UNITARIO", "VALOR_UNITARIO_ITEM",
    "VALOR_TOTAL", "VALOR_MERCADORIA", "PERCENTUAL_DESCONTO", "PERCENTUAL_ACRESCIMO", "VALOR_DESCONTO", "VALOR_ACRESCIMO",
    "PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM", "DESCONTO_NOTA", "ACRESCIMO_NOTA", "DESPESAS_ACESSORIAS",
    "VALOR_FRETE", "NAO_CONSIDERA_DESCONTO", "APLICACAO_DIRETA", "TRIBUTACAO_ALTERADA_MANUAL", "CODIGO_NATUREZA_OPERACAO",
    "CODIGO_BASE_CREDITO", "CODIGO_TIPO_CREDITO",
    "CREDITA_ICMS", "CODIGO_SITUACAO_TRIBUTARIA", "ICMS", "REDUCAO_ICMS", "BASE_CALCULO_ICMS", "VALOR_ICMS_NFE",
    "ICMS_DIFERIDO", "VALOR_ICMS_DESTACADO_NFE", "DESTACA_IPI_BASE_CALCULO_ICMS", "ALIQUOTA_ICMS_INTERNO",
    "ALIQUOTA_ESTADO_ORIGEM", "DIFERENCIAL_ALIQUOTA", "BASE_DIFERENCIAL_ALIQUOTA", "VALOR_DIFERENCIAL_ALIQUOTA",
    "CREDITA_DIFERENCIAL_ALIQUOTA", "LIBERA_BASE_DIF_ALIQUOTA", "DIFAL_BASE_ICMS_DESTINO", "DIFAL_ALIQUOTA_ICMS_DESTINO",
    "DIFAL_ALIQUOTA_INTERESTADUAL", "DIFAL_ALIQUOTA_REDUCAO_DESTINO", "DIFAL_PERCENTUAL_PARTILHA",
    "DIFAL_PERCENTUAL_POBREZA", "DIFAL_VALOR_ICMS_INICIO", "DIFAL_VALOR_ICMS_DESTINO", "DIFAL_VALOR_COMBATE_POBREZA",
    "CREDITA_ICMS_ST", "BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST", "VALOR_ICMS_ST",
    "FORMATO_ICMS_ST_RETIDO", "BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO",
    "VALOR_ICMS_ST_RETIDO", "OPERACAO_ST_DIEF",
    "CREDITA_IPI", "SITUACAO_TRIBUTARIA_IPI", "IPI", "BASE_CALCULO_IPI", "VALOR_IPI", "VALOR_IPI_NFE",
    "CREDITA_PIS", "CREDITA_COFINS", "SITUACAO_TRIBUTARIA_PIS", "SITUACAO_TRIBUTARIA_COFINS", "ALIQUOTA_PERCENTUAL_PIS",
    "ALIQUOTA_PERCENTUAL_COFINS", "ALIQUOTA_PIS", "ALIQUOTA_COFINS", "BASE_CALCULO_PIS", "BASE_CALCULO_COFINS",
    "VALOR_PIS_NFE", "VALOR_COFINS_NFE", "CREDITO_PRESUMIDO_PIS_COFINS",
    "BASE_CALCULO_ISS", "ALIQUOTA_ISS", "VALOR_ISS",
    "LIBERA_RETENCAO_PRINCIPAL", "LIBERA_RETENCAO_ADICIONAL", "PREV_POSSUI_CONTRIBUICAO", "CODIGO_TIPO_IMPOSTO",
    "ID_REINF_CLASSIFICACAO_SERVICO",
    "TIPO_DI", "NUMERO_DI", "DATA_REGISTRO_DI", "CODIGO_FORNECEDOR_EXPORTADOR", "ID_ENTIDADE_EXPORTADOR",
    "UF_DESEMBARACO", "LOCAL_DESEMBARACO", "DATA_DESEMBARACO", "BASE_CALCULO_IMPORTACAO", "DESPESAS_ADUANEIRAS", "IOF",
    "VALOR_IMPOSTO_IMPORTACAO", "IMPORT_VALOR_ADICIONAL_RENOV", "TPVIA_TRANSPORTE_INTERMEDIARIO",
    "IMPORT_TIPO_INTERMEDIADOR", "IMPORT_ID_ENTIDADE_INTER",
    "IMPRIME_OBS_LIVROS", "IMPRIME_OBS_CST_ICMS_NOTA", "IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_ALIQUOTA_REDUCAO",
    "IMPRIME_OBS_BASE_CALCULO_ICMS", "IMPRIME_OBS_VALOR_ICMS",
    "ID_BEM", "ID_AGREGADO", "ID_CATEGORIA_BEM", "ID_MARCA_BEM", "ID_MODELO_BEM", "ID_LOCAL_BEM",
    "CODIGO_OBJETO_CUSTO_BEM", "DESCRICAO_BEM", "CALCULAR_DEPRECIACAO", "VALOR_BASE_DEPRECIACAO_BEM", "VIDA_UTIL_BEM",
    "TAXA_DEPRECIACAO_BEM", "VALOR_DEPRECIACAO_ACUMULADA", "GERAR_CIAP_BEM", "NUMERO_PARCELA_CIAP_BEM",
    "VALOR_BASE_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM",
    "ID_BOLETIM_OCORRENCIA_DEV", "SEQUENCIAL_NOTA_SAIDA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA",
    "SEQUENCIAL_ITEM_ORDEM_COMPRA",
};

// Stored as 0 when the field is empty.
const char* const kZeroQuandoNulo[] = {
    "VALOR_TOTAL", "ICMS", "IPI", "QUANTIDADE", "QUANTIDADE_CONFERIDA", "VALOR_UNITARIO", "PERCENTUAL_DESCONTO",
    "PERCENTUAL_ACRESCIMO", "VALOR_DESCONTO", "VALOR_ACRESCIMO", "REDUCAO_ICMS", "CREDITA_ICMS", "CREDITA_IPI",
    "QUANTIDADE_CONVERSAO", "VALOR_MERCADORIA", "VALOR_IPI", "QUANTIDADE_UND",
};

// Column -> value expression, in the order the statements list them.
std::vector<std::pair<QString, QString>> ValoresItem() {
    // The zero-when-null names go into a list, and each item column is checked against it with
    // contains. A name in kZeroQuandoNulo that is missing from kColunasItem therefore has no
    // effect.
    QStringList zero;
    for (const char* c : kZeroQuandoNulo) zero << QString::fromLatin1(c);
    std::vector<std::pair<QString, QString>> v;
    for (const char* c : kColunasItem) {
        const QString col = QString::fromLatin1(c);
        // Each column binds to the parameter of the same name. Columns in kZeroQuandoNulo are
        // wrapped in NVL so that an empty field is stored as 0. For example, VALOR_TOTAL gives
        // "NVL(:VALOR_TOTAL, 0)", while CODIGO_MATERIAL stays ":CODIGO_MATERIAL" and is stored as
        // null when empty.
        v.emplace_back(col, zero.contains(col) ? QStringLiteral("NVL(:%1, 0)").arg(col) : QStringLiteral(":%1").arg(col));
    }
    // These three columns have no field of their own name to read. They reuse the ICMS, IPI and
    // CODIGO_SITUACAO_TRIBUTARIA parameters, so the NFE columns always get the same value as the
    // item columns. They are not wrapped in NVL: when ICMS is empty, the ICMS column gets 0 but
    // ALIQUOTA_ICMS_NFE gets null.
    v.emplace_back(QStringLiteral("ALIQUOTA_ICMS_NFE"), QStringLiteral(":ICMS"));
    v.emplace_back(QStringLiteral("ALIQUOTA_IPI_NFE"), QStringLiteral(":IPI"));
    v.emplace_back(QStringLiteral("SITUACAO_TRIBUTARIA_ICMS"), QStringLiteral(":CODIGO_SITUACAO_TRIBUTARIA"));
    // Each released-value column reads a parameter whose name ends in 1. For example,
    // LIBERADO_VALOR_ISS reads :LIBERADO_VALOR_ISS1. The item query supplies those fields as
    // NVL(..., 0) aliases, so a flag read back as null is written as 0.
    for (const char* c : {"LIBERADO_VALOR_ICMS_NFE", "LIBERADO_VALOR_IPI_NFE", "LIBERADO_VALOR_PIS_NFE",
                          "LIBERADO_VALOR_COFINS_NFE", "LIBERADO_VALOR_ISS"})
        v.emplace_back(QString::fromLatin1(c), QLatin1Char(':') + QString::fromLatin1(c) + QLatin1Char('1'));
    // The pairs come out in table order, followed by the five extra columns appended above.
    // CriaConjuntosItens relies on this single order to keep the SET list, the INSERT column list
    // and the INSERT value list in step.
    return v;
}

// Item query, one array element per SQL line. Besides I.*, it repeats some columns under dotted
// aliases such as "I.VALOR_TOTAL", which the grid binds to. NOME_MATERIAL prefers a product
// description from a return bulletin of the same invoice and falls back to the material name.
// ALIQUOTAESTADOORIGEM is derived only when the origin rate is null and both other rates are
// positive: internal 18 minus differential 6 gives 12, otherwise null. Inner joins and the > 0
// filters leave out items with no matching material, storeroom or header, and items whose codes
// are zero or negative.
const char* const kSqlItens[] = {
    "SELECT /*PRG #1754*/ I.*,",
    "       MATERIAL.CODIGO_MATERIAL \"MATERIAL.CODIGO_MATERIAL\", A.CODIGO_ALMOXARIFADO \"A.CODIGO_ALMOXARIFADO\",",
    "       UM.CODIGO_UNIDADE_MEDIDA \"UM.CODIGO_UNIDADE_MEDIDA\", I.VALOR_TOTAL \"I.VALOR_TOTAL\",",
    "       NVL(I.LIBERADO_VALOR_ICMS_NFE, 0) LIBERADO_VALOR_ICMS_NFE1, NVL(I.LIBERADO_VALOR_IPI_NFE, 0) LIBERADO_VALOR_IPI_NFE1,",
    "       NVL(I.LIBERADO_VALOR_PIS_NFE, 0) LIBERADO_VALOR_PIS_NFE1, NVL(I.LIBERADO_VALOR_COFINS_NFE, 0) LIBERADO_VALOR_COFINS_NFE1,",
    "       NVL(I.LIBERADO_VALOR_ISS, 0) LIBERADO_VALOR_ISS1,",
    "       NVL((SELECT NVL(P.DESCRICAO_EXPORTACAO, P.DESCRICAO_FATURAMENTO)",
    "              FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI",
    "              JOIN ORVEX_VEN.BOLETIM_OCORRENCIA_DEV B ON B.ID_BOLETIM_OCORRENCIA_DEV = BI.ID_BOLETIM_OCORRENCIA_DEV",
    "              JOIN ORVEX_VEN.PRODUTO P ON P.CODIGO_PRODUTO = BI.CODIGO_PRODUTO",
    "             WHERE B.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA",
    "               AND P.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
    "               AND ROWNUM = 1), MATERIAL.NOME) NOME_MATERIAL,",
    "       MATERIAL.CODIGO_UNIDADE_MEDIDA UNIDADE_ESTOQUE, MATERIAL.UTILIZA_LOTE_VALIDADE, A.NOME NOME_ALMOXARIFADO,",
    "       ORVEX_MAT.CUSTO_MEDIO(I.CODIGO_MATERIAL, SYSDATE, N.CODIGO_EMPRESA) CUSTO_MEDIO,",
    "       (SELECT MAX(MF.CODIGO_MATERIAL_FORNECEDOR) FROM ORVEX_MAT.MATERIAL_FORNECEDOR MF",
    "         WHERE MF.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND MF.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR) CODIGO_MATERIAL_FORNECEDOR,",
    "       N.CODIGO_EMPRESA, N.TOTAL_PRODUTOS TOTAL_PRODUTOS_NOTA, N.DESCONTOS DESCONTOS_NOTA,",
    "       N.DESPESAS_ACESSORIAS DESPESAS_ACESSORIAS_NOTA, N.FRETE FRETE_NOTA, N.CODIGO_FORNECEDOR,",
    "       SUBSTR(TRIM(TO_CHAR(MATERIAL.CODIGO_MATERIAL, '000009')) || ' - ' || MATERIAL.NOME, 1, 200) MATERIAL,",
    "       SUBSTR(TRIM(TO_CHAR(A.CODIGO_ALMOXARIFADO, '0009')) || ' - ' || A.NOME, 1, 50) ALMOXARIFADO,",
    "       BEM.CODIGO_BEM, CAT.DESCRICAO DESC_CATEGORIA, MB.CODIGO_MARCA_BEM, MB.DESCRICAO DESC_MARCA_BEM,",
    "       MO.CODIGO_MODELO_BEM, MO.DESCRICAO DESC_MODELO_BEM, OC.DESCRICAO DESC_OBJETO_CUSTO, LC.DESCRICAO DESC_LOCAL,",
    "       AG.CODIGO_BEM CODIGO_AGREGADO, AG.DESCRICAO DESC_AGREGADO,",
    "       DECODE(BO.ID_BOLETIM_OCORRENCIA_DEV, NULL, NULL,",
    "              'Pedido: ' || BO.SEQUENCIAL_PEDIDO || ' - ' || DECODE(BO.OPERACAO, 'I', 'Integral', 'Parcial')) DESC_BOLETIM,",
    "       CASE WHEN EXISTS (SELECT 1 FROM ORVEX_VEN.PRODUTO PC",
    "                           JOIN ORVEX_VEN.COMPOSICAO C ON C.CODIGO_PRODUTO = PC.CODIGO_PRODUTO",
    "                          WHERE PC.CODIGO_MATERIAL = I.CODIGO_MATERIAL) THEN 1 ELSE 0 END POSSUI_COMPOSICAO,",
    "       (SELECT NVL(SUM(PR.VALOR), 0) FROM ORVEX_MAT.ITEM_ENTRADA_PROCESSO PR",
    "         WHERE PR.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA AND PR.TIPO = 'P') PREV_VALOR_PROCESSO_PRINCIPAL,",
    "       (SELECT NVL(SUM(PR.VALOR), 0) FROM ORVEX_MAT.ITEM_ENTRADA_PROCESSO PR",
    "         WHERE PR.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA AND PR.TIPO = 'A') PREV_VALOR_PROCESSO_ADICIONAL,",
    "       0 PREV_TOTAL_PRINCIPAL, 0 PREV_TOTAL_ADICIONAL, 0 PREV_TOTAL_GERAL,",
    "       NS.NOTA_SAIDA NOTA_REMESSA,",
    "       CASE WHEN NVL(I.DIFERENCIAL_ALIQUOTA, 0) > 0 AND I.ALIQUOTA_ESTADO_ORIGEM IS NULL",
    "             AND NVL(I.ALIQUOTA_ICMS_INTERNO, 0) > 0",
    "            THEN I.ALIQUOTA_ICMS_INTERNO - I.DIFERENCIAL_ALIQUOTA END ALIQUOTAESTADOORIGEM,",
    "       ST.DESCRICAO DESC_SITUACAO_TRIBUTARIA, ST.CODIGO_TIPO_TRIBUTACAO, STO.DESCRICAO DESC_IMPRIME_OBS_CST_ICMS,",
    "       SIPI.DESCRICAO DESC_SITUACAO_TRIBUTARIA_IPI, SPC.DESCRICAO DESC_SITUACAO_TRIBUTARIA_PIS,",
    "       NAT.NOME DESC_NATUREZA_OPERACAO, BC.DESCRICAO DESCRICAO_BASE_CREDITO, TC.DESCRICAO DESCRICAO_TIPO_CREDITO,",
    "       UF.NOME NOME_UF_DESEMBARACO,",
    "       (SELECT MIN(FE.CODIGO_FORNECEDOR) FROM ORVEX_MAT.FORNECEDOR FE",
    "         WHERE FE.ID_ENTIDADE = I.ID_ENTIDADE_EXPORTADOR) CODIGO_EXPORTADOR,",
    "       EX.NOME NOME_EXPORTADOR, UM.DESCRICAO DESC_UNIDADE_ENTRADA, CF.CODIGO_NCM, MATERIAL.ID_CLASSIFICACAO_FISCAL,",
    "       EI.NOME NOME_INTERMEDIADOR, TI.DESCRICAO DESC_TIPO_IMPOSTO, RS.CODIGO_DESCRICAO DESC_CLASSIFICACAO_SERVICO",
    "  FROM ORVEX_MAT.ITEM_ENTRADA I",
    "  JOIN ORVEX_MAT.MATERIAL MATERIAL ON MATERIAL.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
    "  JOIN ORVEX_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO",
    "  JOIN ORVEX_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA",
    "  LEFT JOIN ORVEX_FIS.SITUACAO_TRIBUTARIA ST ON ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA",
    "  LEFT JOIN ORVEX_FIS.SITUACAO_TRIBUTARIA STO ON STO.CODIGO_SITUACAO_TRIBUTARIA = I.IMPRIME_OBS_CST_ICMS_NOTA",
    "  LEFT JOIN ORVEX_FIS.SITUACAO_TRIBUTARIA_IPI SIPI ON SIPI.CODIGO_SITUACAO_TRIBUTARIA = I.SITUACAO_TRIBUTARIA_IPI",
    "  LEFT JOIN ORVEX_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SPC ON SPC.CODIGO_SITUACAO_TRIBUTARIA = I.SITUACAO_TRIBUTARIA_PIS",
    "  LEFT JOIN ORVEX_MAT.NATUREZA_OPERACAO NAT ON NAT.CODIGO_NATUREZA_OPERACAO = I.CODIGO_NATUREZA_OPERACAO",
    "  LEFT JOIN ORVEX_FIS.BEM BEM ON BEM.ID_BEM = I.ID_BEM",
    "  LEFT JOIN ORVEX_FIS.BEM AG ON AG.ID_BEM = I.ID_AGREGADO",
    "  LEFT JOIN ORVEX_FIS.CATEGORIA CAT ON CAT.ID_CATEGORIA_BEM = I.ID_CATEGORIA_BEM",
    "  LEFT JOIN ORVEX_FIS.MARCA_BEM MB ON MB.ID_MARCA_BEM = I.ID_MARCA_BEM",
    "  LEFT JOIN ORVEX_FIS.MODELO_BEM MO ON MO.ID_MODELO_BEM = I.ID_MODELO_BEM",
    "  LEFT JOIN ORVEX_FIS.LOCAL LC ON LC.ID_LOCAL = I.ID_LOCAL_BEM",
    "  LEFT JOIN ORVEX_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = I.CODIGO_OBJETO_CUSTO_BEM",
    "  LEFT JOIN ORVEX_VEN.BOLETIM_OCORRENCIA_DEV BO ON BO.ID_BOLETIM_OCORRENCIA_DEV = I.ID_BOLETIM_OCORRENCIA_DEV",
    "  LEFT JOIN ORVEX_FIS.BASE_CREDITO_PIS_COFINS BC ON BC.CODIGO_BASE_CREDITO = I.CODIGO_BASE_CREDITO",
    "  LEFT JOIN ORVEX_FIS.TIPO_CREDITO_PIS_COFINS TC ON TC.CODIGO_TIPO_CREDITO = I.CODIGO_TIPO_CREDITO",
    "  LEFT JOIN ORVEX_MAT.ESTADO UF ON UF.UF = I.UF_DESEMBARACO",
    "  LEFT JOIN ORVEX_VEN.ENTIDADE EX ON EX.ID_ENTIDADE = I.ID_ENTIDADE_EXPORTADOR",
    "  LEFT JOIN ORVEX_MAT.UNIDADE_MEDIDA UM ON UM.CODIGO_UNIDADE_MEDIDA = I.UNIDADE_ENTRADA",
    "  LEFT JOIN ORVEX_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = MATERIAL.ID_CLASSIFICACAO_FISCAL",
    "  LEFT JOIN ORVEX_VEN.ENTIDADE EI ON EI.ID_ENTIDADE = I.IMPORT_ID_ENTIDADE_INTER",
    "  LEFT JOIN ORVEX_FIS.TIPO_IMPOSTO TI ON TI.CODIGO_TIPO_IMPOSTO = I.CODIGO_TIPO_IMPOSTO",
    "  LEFT JOIN ORVEX_FIS.V_REINF_CLASSIFICACAO_SERVICOS RS",
    "         ON RS.ID_REINF_CLASSIFICACAO_SERVICO = I.ID_REINF_CLASSIFICACAO_SERVICO",
    "  LEFT JOIN ORVEX_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
    " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
    "   AND A.CODIGO_ALMOXARIFADO > 0",
    "   AND MATERIAL.CODIGO_MATERIAL > 0",
    "   AND I.SEQUENCIAL_NOTA_ENTRADA > 0",
    " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA",
};

}  // namespace

// Creates the item dataset with its update statements, the auxiliary item queries, the item grid
// and the equipment-history dataset and grid, and assigns each to its member. Nothing here calls
// Open, and every member assigned here is unusable until this method has run.
void TF_Nota_Entrada_Detalhe::CriaConjuntosItens() {
    // ---- items ----
    QStringList sql;
    // The array elements are joined with newlines, so each element stays one SQL line.
    for (const char* l : kSqlItens) sql << QString::fromUtf8(l);
    Q_Item_Entrada = Consulta(this, QStringLiteral("Q_Item_Entrada"), sql.join(QLatin1Char('\n')));
    // The invoice key parameter is declared as float before any open. Every key and value
    // parameter of the queries below gets the same treatment.
    Q_Item_Entrada->ParamByName(QStringLiteral("sequencial_nota_entrada"))->DataType = ftFloat;
    // The update object is tied to Q_Item_Entrada. Its modify, insert and delete texts are
    // generated in the block below from ValoresItem, not written out by hand.
    Upd_Item_Entrada = detalhe::Atualizacao(this, QStringLiteral("Upd_Item_Entrada"), Q_Item_Entrada);
    {
        // One list of pairs feeds both the SET clause and the INSERT lists. A column added to
        // kColunasItem therefore gets the same value expression in the update and in the insert.
        const auto valores = ValoresItem();
        QStringList sets, cols, vals;
        for (const auto& [col, val] : valores) {
            // Each pair becomes one indented assignment, for example "       VALOR_TOTAL =
            // NVL(:VALOR_TOTAL, 0)". The assignments are later joined with comma and newline.
            sets << QStringLiteral("       %1 = %2").arg(col, val);
            cols << col;
            vals << val;
        }
        // The row is located by the OLD_ parameter, the key as it was read, following the
        // update-object convention. SEQUENCIAL_ITEM_ENTRADA is not in the SET list, so an update
        // never changes the key.
        Upd_Item_Entrada->ModifySQL->SetText(QStringLiteral("UPDATE /*PRG #1754*/ ORVEX_MAT.ITEM_ENTRADA SET\n")
                                             + sets.join(QStringLiteral(",\n"))
                                             + QStringLiteral("\n WHERE SEQUENCIAL_ITEM_ENTRADA = :OLD_SEQUENCIAL_ITEM_ENTRADA"));
        // The three keys are appended only for the insert, and to cols and vals together. This
        // keeps the two lists aligned position by position, so the nth column receives the nth
        // value expression.
        cols << QStringLiteral("SEQUENCIAL_NOTA_ENTRADA") << QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")
             << QStringLiteral("SEQUENCIAL_MATERIAL");
        vals << QStringLiteral(":SEQUENCIAL_NOTA_ENTRADA") << QStringLiteral(":SEQUENCIAL_ITEM_ENTRADA")
             << QStringLiteral(":SEQUENCIAL_MATERIAL");
        // The insert lists every ValoresItem column plus the three keys. The inserted row takes
        // its item and material sequence numbers from the fields, and nothing in this statement
        // generates them.
        Upd_Item_Entrada->InsertSQL->SetText(QStringLiteral("INSERT /*PRG #1754*/ INTO ORVEX_MAT.ITEM_ENTRADA\n  (")
                                             + cols.join(QStringLiteral(", ")) + QStringLiteral(")\nVALUES\n  (")
                                             + vals.join(QStringLiteral(", ")) + QStringLiteral(")"));
        // A delete removes only the one item row found by its original key. Rows in other tables
        // that refer to the item are not touched by this statement.
        Upd_Item_Entrada->DeleteSQL->SetText(QStringLiteral(
            "DELETE /*PRG #1754*/ FROM ORVEX_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :OLD_SEQUENCIAL_ITEM_ENTRADA"));
    }
    // The grid below reads the items through this data source.
    DS_Item_Entrada = detalhe::Fonte(this, QStringLiteral("DS_Item_Entrada"), Q_Item_Entrada);
    // Runs after every open of the item query, reopens included, so the display formats are
    // applied again to the fields of each new result.
    Q_Item_Entrada->AfterOpen = [](TDataSet* ds) {
        // Money fields get thousands grouping and two decimals. "I.VALOR_TOTAL" is listed next to
        // VALOR_TOTAL because the alias is a separate field in the result, and the grid shows the
        // alias.
        Formato(ds, {"VALOR_TOTAL", "I.VALOR_TOTAL", "VALOR_IPI", "VALOR_MERCADORIA", "ICMS", "IPI", "PERCENTUAL_DESCONTO",
                     "PERCENTUAL_ACRESCIMO", "VALOR_DESCONTO", "VALOR_ACRESCIMO", "VALOR_BASE_DEPRECIACAO_BEM",
                     "VALOR_DEPRECIACAO_ACUMULADA", "BASE_CALCULO_ICMS_ST", "VALOR_ICMS_ST", "VALOR_ICMS_NFE",
                     "BASE_CALCULO_ICMS", "VALOR_FRETE", "VALOR_IPI_NFE", "BASE_CALCULO_IPI", "BASE_CALCULO_PIS",
                     "BASE_CALCULO_COFINS", "VALOR_PIS_NFE", "VALOR_COFINS_NFE", "BASE_CALCULO_ISS", "VALOR_ISS",
                     "DESPESAS_ACESSORIAS", "DESPESAS_ADUANEIRAS", "IOF", "BASE_CALCULO_IMPORTACAO",
                     "VALOR_IMPOSTO_IMPORTACAO", "BASE_CALCULO_ICMS_ST_RETIDO", "DESCONTO_NOTA", "VALOR_ICMS_ST_RETIDO",
                     "IMPRIME_OBS_VALOR_ICMS", "IMPRIME_OBS_BASE_CALCULO_ICMS", "DIFAL_BASE_ICMS_DESTINO",
                     "DIFAL_VALOR_ICMS_INICIO", "DIFAL_VALOR_ICMS_DESTINO", "DIFAL_VALOR_COMBATE_POBREZA",
                     "BASE_DIFERENCIAL_ALIQUOTA", "DIFERENCIAL_ALIQUOTA", "VALOR_ICMS_DESTACADO_NFE",
                     "VALOR_DIFERENCIAL_ALIQUOTA"},
                QStringLiteral("###,###,##0.00"));
        // Rates and percentages show two decimals without grouping, so 18 shows as 18.00.
        Formato(ds, {"ALIQUOTA_ICMS_ST", "CREDITO_PRESUMIDO_PIS_COFINS", "ALIQUOTA_ICMS_INTERNO", "ALIQUOTA_ISS",
                     "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO", "IMPRIME_OBS_ALIQUOTA_ICMS",
                     "IMPRIME_OBS_ALIQUOTA_REDUCAO", "IMPORT_VALOR_ADICIONAL_RENOV", "DIFAL_ALIQUOTA_ICMS_DESTINO",
                     "DIFAL_PERCENTUAL_PARTILHA", "DIFAL_ALIQUOTA_REDUCAO_DESTINO", "DIFAL_ALIQUOTA_INTERESTADUAL",
                     "DIFAL_PERCENTUAL_POBREZA", "ALIQUOTA_ESTADO_ORIGEM"},
                QStringLiteral("#0.00"));
        // PIS and COFINS percentages keep four decimals.
        Formato(ds, {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS"}, QStringLiteral("#0.0000"));
        // A leading comma in the pattern turns on thousands grouping, so 1234.5 shows as
        // 1,234.5000 under the locale's separators.
        Formato(ds, {"QUANTIDADE_UND", "ICMS_DIFERIDO"}, QStringLiteral(",0.0000"));
        Formato(ds, {"QUANTIDADE_CONVERSAO", "REDUCAO_ICMS", "ALIQUOTA_REDUCAO_ICMS_ST"}, QStringLiteral("###,###,##0.0000"));
        // Unit values show seven decimals; this field appears in the grid as "Custo Médio
        // Unitário".
        Formato(ds, {"VALOR_UNITARIO"}, QStringLiteral("###,##0.0000000"));
        Formato(ds, {"VALOR_UNITARIO_ITEM"}, QStringLiteral(",0.0000000"));
        // CUSTO_MEDIO is computed by the query for the material, company and current date, and is
        // shown with six decimals.
        Formato(ds, {"CUSTO_MEDIO"}, QStringLiteral("###,##0.000000"));
        Formato(ds, {"PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM", "TAXA_DEPRECIACAO_BEM", "VALOR_ORIGINAL_CIAP_BEM"},
                QStringLiteral(",0.00"));
        // Boxes of composed products come in fractions.
        TField* composicao = ds->FindField(QStringLiteral("POSSUI_COMPOSICAO"));
        // Only the record current right after open is checked, so the first item's
        // POSSUI_COMPOSICAO decides the format of the whole QUANTIDADE_CAIXA column. If the field
        // is absent or the result is empty, the whole-number format is used. For example, a first
        // item with composition shows 2.50, and a first item without it shows 3 for every row.
        const bool fracao = composicao && !ds->IsEmpty() && composicao->GetAsFloat() != 0;
        Formato(ds, {"QUANTIDADE_CAIXA"}, fracao ? QStringLiteral(",0.00") : QStringLiteral(",0"));
        // The CIAP base keeps three decimals.
        Formato(ds, {"VALOR_BASE_CIAP_BEM"}, QStringLiteral(",0.000"));
    };

    // Lot and validity rows of one item whose label has already been printed. The item key is
    // bound for each check.
    Q_VerificaLoteValidade = Consulta(this, QStringLiteral("Q_VerificaLoteValidade"),
                                      Linhas({"SELECT /*PRG #1754*/ L.*",
                                              "  FROM ORVEX_MAT.LOTE_VALIDADE L",
                                              " WHERE L.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA",
                                              "   AND L.ETIQUETA_IMPRESSA = 1"}));
    Q_VerificaLoteValidade->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))->DataType = ftFloat;

    // Return-bulletin items of this invoice that point to order items whose shipping mode is 'L'.
    // The invoice key is bound for each run.
    Q_ItemPedidoBO = Consulta(this, QStringLiteral("Q_ItemPedidoBO"),
                              Linhas({"SELECT /*PRG #1754*/ BI.ID_BOLETIM_OCORRENCIA_DEV, BI.ID_BOLETIM_OCORRENCIA_DEV_ITEM,",
                                      "       BI.CODIGO_PRODUTO, IP.ID_ITEM_PEDIDO, IP.MODO_EMBARQUE",
                                      "  FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV B",
                                      "  JOIN ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI",
                                      "    ON BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV",
                                      "  JOIN ORVEX_VEN.ITEM_PEDIDO IP ON IP.ID_ITEM_PEDIDO = BI.ID_ITEM_PEDIDO",
                                      " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                                      "   AND IP.MODO_EMBARQUE = 'L'"}));
    Q_ItemPedidoBO->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->DataType = ftFloat;

    // The new ICMS and share values of one item after the invoice discount and
    // expenses were spread again; automatic tax values are released.
    Q_Atualiza_Item = Consulta(this, QStringLiteral("Q_Atualiza_Item"),
                               Linhas({"BEGIN",
                                       "  UPDATE orvex_mat.item_entrada",
                                       "     SET despesas_acessorias = :despesas_acessorias,",
                                       "         acrescimo_nota = :despesas_acessorias,",
                                       "         icms = :icms,",
                                       "         reducao_icms = :reducao_icms,",
                                       "         base_calculo_icms = :base_calculo_icms,",
                                       "         valor_icms_nfe = :valor_icms_nfe,",
                                       "         tributacao_alterada_manual = :tributacao_alterada_manual,",
                                       "         desconto_nota = :desconto_nota,",
                                       "         liberado_valor_icms_nfe = 0,",
                                       "         liberado_valor_ipi_nfe = 0,",
                                       "         liberado_valor_pis_nfe = 0,",
                                       "         liberado_valor_cofins_nfe = 0,",
                                       "         liberado_valor_iss = 0",
                                       "   WHERE sequencial_item_entrada = :sequencial_item_entrada;",
                                       "  COMMIT;",
                                       "END;"}));
    // Every parameter is typed as float, tributacao_alterada_manual included. :despesas_acessorias
    // is one parameter even though the block assigns it to two columns. Because the block contains
    // COMMIT, executing it also commits any other pending changes of the same session.
    for (const char* p : {"despesas_acessorias", "icms", "reducao_icms", "base_calculo_icms", "valor_icms_nfe",
                          "tributacao_alterada_manual", "desconto_nota", "sequencial_item_entrada"})
        Q_Atualiza_Item->ParamByName(QString::fromLatin1(p))->DataType = ftFloat;

    // Unit values net of the invoice discount, per item.
    Q_ItemNota = Consulta(this, QStringLiteral("Q_ItemNota"),
                          Linhas({"SELECT /*PRG #1754*/ I.SEQUENCIAL_ITEM_ENTRADA, I.CODIGO_MATERIAL,",
                                  "       ORVEX_MAT.CALCULA_VALOR_UNITARIO(I.SEQUENCIAL_NOTA_ENTRADA, I.CODIGO_MATERIAL,",
                                  "                                        :DESCONTOS, :TOTAL_PRODUTOS)",
                                  "       / DECODE(NVL(I.QUANTIDADE_UND, 0), 0, 1, I.QUANTIDADE_UND) VALOR_UNITARIO",
                                  "  FROM ORVEX_MAT.ITEM_ENTRADA I",
                                  " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                                  " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"}));
    // The function's result is divided by QUANTIDADE_UND, with null or 0 replaced by 1. For
    // example, a result of 50 gives 50 when the quantity is 0 and 12.5 when it is 4.
    for (const char* p : {"DESCONTOS", "TOTAL_PRODUTOS", "SEQUENCIAL_NOTA_ENTRADA"})
        Q_ItemNota->ParamByName(QString::fromLatin1(p))->DataType = ftFloat;

    // ---- item grid and search ----
    DBGrid3->DataSource = DS_Item_Entrada;
    // Editing in the grid is off, while multi-select lets the user mark several item rows at once.
    DBGrid3->ReadOnly = true;
    DBGrid3->Options = DBGrid3->Options | dgMultiSelect;
    // Several columns bind to the dotted aliases of the item query. Renaming an alias in kSqlItens
    // without renaming it here leaves that column unbound.
    Coluna(DBGrid3, "MATERIAL.CODIGO_MATERIAL", "Produto");
    Coluna(DBGrid3, "CODIGO_MATERIAL_FORNECEDOR", "Cód Fabricante");
    Coluna(DBGrid3, "NOME_MATERIAL", "Nome");
    Coluna(DBGrid3, "NOTA_REMESSA", "Nota Remessa");
    Coluna(DBGrid3, "A.CODIGO_ALMOXARIFADO", "Almox.");
    // The "Quantidade" column shows QUANTIDADE_CONVERSAO, not QUANTIDADE.
    Coluna(DBGrid3, "QUANTIDADE_CONVERSAO", "Quantidade");
    Coluna(DBGrid3, "UM.CODIGO_UNIDADE_MEDIDA", "Und");
    Coluna(DBGrid3, "VALOR_UNITARIO_ITEM", "Unitário");
    Coluna(DBGrid3, "I.VALOR_TOTAL", "Valor Total");
    Coluna(DBGrid3, "ICMS", "ICMS");
    Coluna(DBGrid3, "PERCENTUAL_DESCONTO", "% Desconto");
    Coluna(DBGrid3, "VALOR_DESCONTO", "Desconto");
    Coluna(DBGrid3, "PERCENTUAL_ACRESCIMO", "% Acréscimo");
    Coluna(DBGrid3, "VALOR_ACRESCIMO", "Acréscimo");
    // The "Custo Médio Unitário" column shows VALOR_UNITARIO, not the CUSTO_MEDIO field that the
    // query computes.
    Coluna(DBGrid3, "VALOR_UNITARIO", "Custo Médio Unitário");
    // The search options are refilled from scratch, so the position of each entry is its index: 0
    // is code and 1 is description. Code is preselected.
    cbCampoPesq->Items.Clear();
    cbCampoPesq->Items.Add(QStringLiteral("Código"));
    cbCampoPesq->Items.Add(QStringLiteral("Descrição"));
    cbCampoPesq->ItemIndex = 0;

    // ---- equipment history ----
    Q_HistoricoEquip = Consulta(this, QStringLiteral("Q_HistoricoEquip"),
                                Linhas({"SELECT /*PRG #1754*/ B.DESCRICAO, H.ID_HISTORICO_NOTA_EQUIPAMENTO, H.ID_BEM,",
                                        "       H.SEQUENCIAL_NOTA_ENTRADA, H.OBSERVACOES, B.CODIGO_BEM,",
                                        "       RPAD(H.OBSERVACOES, 50) OBSERVACAO",
                                        "  FROM ORVEX_MAT.HISTORICO_NOTA_EQUIPAMENTO H",
                                        "  JOIN ORVEX_FIS.BEM B ON B.ID_BEM = H.ID_BEM",
                                        " WHERE H.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
                                        " ORDER BY H.ID_HISTORICO_NOTA_EQUIPAMENTO"}));
    // As with the items, the invoice key is bound as float. Rows come ordered by history id.
    Q_HistoricoEquip->ParamByName(QStringLiteral("sequencial_nota_entrada"))->DataType = ftFloat;
    Upd_HistoricoEquip = detalhe::Atualizacao(this, QStringLiteral("Upd_HistoricoEquip"), Q_HistoricoEquip);
    // The history id is taken from its field. The statement has no sequence, so the id must be
    // filled before the row is posted.
    Upd_HistoricoEquip->InsertSQL->SetText(Linhas(
        {"INSERT /*PRG #1754*/ INTO ORVEX_MAT.HISTORICO_NOTA_EQUIPAMENTO",
         "  (ID_HISTORICO_NOTA_EQUIPAMENTO, ID_BEM, SEQUENCIAL_NOTA_ENTRADA, OBSERVACOES)",
         "VALUES",
         "  (:ID_HISTORICO_NOTA_EQUIPAMENTO, :ID_BEM, :SEQUENCIAL_NOTA_ENTRADA, :OBSERVACOES)"}));
    // An update can change only the asset and the observations. The invoice link and the id stay
    // as inserted, and the row is found by the id read.
    Upd_HistoricoEquip->ModifySQL->SetText(Linhas(
        {"UPDATE /*PRG #1754*/ ORVEX_MAT.HISTORICO_NOTA_EQUIPAMENTO",
         "   SET ID_BEM = :ID_BEM, OBSERVACOES = :OBSERVACOES",
         " WHERE ID_HISTORICO_NOTA_EQUIPAMENTO = :OLD_ID_HISTORICO_NOTA_EQUIPAMENTO"}));
    Upd_HistoricoEquip->DeleteSQL->SetText(Linhas(
        {"DELETE /*PRG #1754*/ FROM ORVEX_MAT.HISTORICO_NOTA_EQUIPAMENTO",
         " WHERE ID_HISTORICO_NOTA_EQUIPAMENTO = :OLD_ID_HISTORICO_NOTA_EQUIPAMENTO"}));
    // Feeds the read-only history grid, which shows the asset code, the asset description and the
    // padded observation.
    DS_HistoricoEquip = detalhe::Fonte(this, QStringLiteral("DS_HistoricoEquip"), Q_HistoricoEquip);
    DBGrid9->DataSource = DS_HistoricoEquip;
    DBGrid9->ReadOnly = true;
    Coluna(DBGrid9, "CODIGO_BEM", "Bem");
    Coluna(DBGrid9, "DESCRICAO", "Descrição");
    // OBSERVACAO is RPAD(OBSERVACOES, 50), so the grid shows text cut or space-padded to 50
    // characters. The full text stays in OBSERVACOES, which is the field the update statements
    // write.
    Coluna(DBGrid9, "OBSERVACAO", "Observação");
}

// Reopens the equipment history with the SEQUENCIAL_NOTA_ENTRADA of the header on screen at the
// moment the tab changes. The history therefore follows the invoice being shown, but only when
// this is called.
void TF_Nota_Entrada_Detalhe::TrocaAbaEquipamento() {
    detalhe::Reabre(Q_HistoricoEquip, QStringLiteral("sequencial_nota_entrada"),
                    Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant());
}

// Counts the items whose product has ROMANEIO_COMPOSICAO = 1, or has the flag null or 0 together
// with at least one composition row. Any other flag value, such as 2, excludes the product. An
// item whose material has no product row is not counted, and a material tied to two qualifying
// products counts twice, which does not change the result.
bool TF_Nota_Entrada_Detalhe::existemItensCompostos() {
    auto q = NovaConsulta(Linhas({"SELECT /*PRG #1754*/ COUNT(*) QTDE",
                                  "  FROM ORVEX_MAT.ITEM_ENTRADA I",
                                  "  JOIN ORVEX_VEN.PRODUTO P ON P.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
                                  " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                                  "   AND (NVL(P.ROMANEIO_COMPOSICAO, 0) = 1",
                                  "        OR (NVL(P.ROMANEIO_COMPOSICAO, 0) = 0",
                                  "            AND EXISTS (SELECT 1 FROM ORVEX_VEN.COMPOSICAO C",
                                  "                         WHERE C.CODIGO_PRODUTO = P.CODIGO_PRODUTO)))"}));
    q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->DataType = ftFloat;
    // Binds the key of the header currently shown. A null key matches no row, so the count is 0
    // and the method returns false.
    q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    q->Open();
    // The result is only whether the count is above zero. The QTDE value itself is not kept.
    return q->FieldByName(QStringLiteral("QTDE"))->GetAsInteger() > 0;
}
