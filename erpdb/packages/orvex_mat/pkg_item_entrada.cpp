// ORVEX_MAT.PKG_ITEM_ENTRADA: items of an inbound invoice made by the
// database.
// GERA_ITEM_ENTRADA(nota [, ano, ordem]) creates the invoice's items from the
// pending approved items of its linked purchase orders (of the one order
// given, or of every order linked to the invoice). An order item already on
// the invoice is not created again, so a repeated call adds nothing.
// GERA_ITEM_ENTRADA_BEM(item, quantidade) keeps one asset (ORVEX_FIS.BEM) per
// unit bought on the item; EXCLUIR_BEM(item) removes the item's assets.
// ORVEX_MAT.CUSTO_MEDIO(material, data, empresa): the weighted average unit
// cost of the material on the company's invoices entered up to the date.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include "platform/rtl/Exception.h"

#include <QStringList>
#include <cmath>

namespace erpdb::packages {

namespace {

using db::BoundParam;
using db::FieldType;
using db::sqlite::Session;

// Builds an input parameter, typed Float unless another type is given.
BoundParam P(const QString& name, const Variant& v, FieldType t = FieldType::Float) {
    return BoundParam{name, v, t, db::ParamDirection::Input};
}

// Reads Null as 0, so sums and comparisons below need no separate Null checks.
double Num(const Variant& v) { return VarIsNull(v) ? 0.0 : v.toDouble(); }

// Returns the first column of the first row, or Null when the query returns nothing.
Variant First(Session& s, const QString& sql, const std::vector<BoundParam>& params) {
    const auto rows = s.Query(sql, params);
    return rows.empty() || rows.front().empty() ? Null() : rows.front().front();
}

// Whether the delivery links carry these columns: an order is named by year
// and number, older links by the order's sequential key.
bool LinkHas(Session& s, const QString& columns) {
    // The probe selects the columns with a condition that matches no row. Any exception, such as a
    // missing column, counts as the columns being absent.
    try {
        s.Query(QStringLiteral("SELECT %1 FROM ORVEX_MAT.ORDEM_COMPRA_ENTREGUE WHERE 1 = 0").arg(columns));
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Column positions used by the callers: 0 order item, 1 order year, 2 order number, 3 material, 4
// warehouse, 5 unit (the item's, else the material's), 6 quantity still pending, 7 unit price, 8
// IPI percentage, 9 IPI value, 10 ordered quantity, 11 freight, 12 IPI-in-ICMS-base flag. The text
// ends in a space so that conditions can be appended, and it needs :NOTA bound.
const char* const kItemColumns =
    "SELECT IC.ID_ITEM_COMPRA, IC.ANO_ORDEM_COMPRA, IC.NUMERO_ORDEM_COMPRA, IC.CODIGO_MATERIAL, "
    "IC.CODIGO_ALMOXARIFADO, NVL(IC.CODIGO_UNIDADE_MEDIDA, M.CODIGO_UNIDADE_MEDIDA), "
    "NVL(IC.QUANTIDADE,0) - NVL(IC.QUANTIDADE_RECEBIDA,0), IC.VALOR_UNITARIO, "
    "IC.PERCENTUAL_IPI, IC.VALOR_IPI, IC.QUANTIDADE, IC.FRETE, M.DESTACA_IPI_BASE_CALCULO_ICMS "
    "FROM ORVEX_MAT.ITEM_COMPRA IC JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = IC.CODIGO_MATERIAL "
    "WHERE NVL(IC.APROVADO,0) = 1 AND NVL(IC.QUANTIDADE,0) > NVL(IC.QUANTIDADE_RECEBIDA,0) "
    "AND NOT EXISTS (SELECT 1 FROM ORVEX_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA "
    "AND I.SEQUENCIAL_ITEM_ORDEM_COMPRA = IC.ID_ITEM_COMPRA) ";

std::vector<std::vector<Variant>> PendingItems(Session& s, const Variant& nota, const Variant& ano, const Variant& ordem,
                                               bool umaOrdem) {
    QString sql = QString::fromLatin1(kItemColumns);
    std::vector<BoundParam> params{P(QStringLiteral("NOTA"), nota)};
    // With one order given, the invoice's delivery links are not consulted.
    if (umaOrdem) {
        sql += QStringLiteral("AND IC.ANO_ORDEM_COMPRA = :ANO AND IC.NUMERO_ORDEM_COMPRA = :ORDEM ");
        params.push_back(P(QStringLiteral("ANO"), ano));
        params.push_back(P(QStringLiteral("ORDEM"), ordem));
    } else {
        // When both link styles exist, an item qualifies through either of them. With neither
        // style present no item qualifies, and the function returns an empty list.
        QStringList por;
        if (LinkHas(s, QStringLiteral("ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA")))
            por << QStringLiteral("(E.ANO_ORDEM_COMPRA = IC.ANO_ORDEM_COMPRA AND E.NUMERO_ORDEM_COMPRA = IC.NUMERO_ORDEM_COMPRA)");
        if (LinkHas(s, QStringLiteral("SEQUENCIAL_ORDEM_COMPRA")))
            por << QStringLiteral("E.SEQUENCIAL_ORDEM_COMPRA = IC.SEQUENCIAL_ORDEM_COMPRA");
        if (por.isEmpty()) return {};
        sql += QStringLiteral("AND EXISTS (SELECT 1 FROM ORVEX_MAT.ORDEM_COMPRA_ENTREGUE E WHERE E.SEQUENCIAL_NOTA_ENTRADA = :NOTA "
                              "AND (%1)) ").arg(por.join(QStringLiteral(" OR ")));
    }
    // Items are created in order of order year, order number and item.
    sql += QStringLiteral("ORDER BY IC.ANO_ORDEM_COMPRA, IC.NUMERO_ORDEM_COMPRA, IC.ID_ITEM_COMPRA");
    return s.Query(sql, params);
}

void GeraItemEntrada(Session& s, std::vector<Variant>& args) {
    const Variant nota = args.empty() ? Null() : args[0];
    if (VarIsNull(nota)) return;
    // A third argument switches to a single order, and then a Null year or number creates nothing.
    const bool umaOrdem = args.size() >= 3;
    const Variant ano = umaOrdem ? args[1] : Null();
    const Variant ordem = umaOrdem ? args[2] : Null();
    if (umaOrdem && (VarIsNull(ano) || VarIsNull(ordem))) return;

    // Throws ORA-20001 when the invoice does not exist.
    const Variant empresa = First(s, QStringLiteral("SELECT CODIGO_EMPRESA FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                                  {P(QStringLiteral("NOTA"), nota)});
    if (VarIsNull(empresa))
        throw EDatabaseError(QStringLiteral("ORA-20001: Nota de entrada %1 inexistente!").arg(VarToStr(nota)), 20001);
    // Order items without a warehouse go to the company's first one.
    const Variant almoxPadrao = First(
        s, QStringLiteral("SELECT MIN(CODIGO_ALMOXARIFADO) FROM ORVEX_MAT.ALMOXARIFADO WHERE CODIGO_EMPRESA = :EMPRESA AND NVL(ATIVO,1) <> 0"),
        {P(QStringLiteral("EMPRESA"), empresa)});

    for (const auto& r : PendingItems(s, nota, ano, ordem, umaOrdem)) {
        // A Null, zero or negative warehouse falls back to the default. ORA-20002 is thrown only
        // when the company has no active warehouse.
        const Variant almox = VarIsNull(r[4]) || Num(r[4]) <= 0 ? almoxPadrao : r[4];
        if (VarIsNull(almox))
            throw EDatabaseError(QStringLiteral("ORA-20002: Material %1 da ordem de compra %2/%3 sem almoxarifado na empresa %4!")
                                     .arg(VarToStr(r[3]), VarToStr(r[1]), VarToStr(r[2]), VarToStr(empresa)),
                                 20002);
        const double quantidade = Num(r[6]);
        const double unitario = Num(r[7]);
        // The total is rounded to cents. For example, 3 × 0.333 = 0.999, which gives 99.9 cents,
        // rounded to 100, so the total is 1.00.
        const double total = std::round(quantidade * unitario * 100.0) / 100.0;
        // IPI and freight of the order item in proportion to the quantity still to deliver.
        const double fracao = Num(r[10]) > 0 ? quantidade / Num(r[10]) : 1.0;
        const double ipi = std::round(Num(r[9]) * fracao * 100.0) / 100.0;
        const double frete = std::round(Num(r[11]) * fracao * 100.0) / 100.0;
        // The new item's key comes from the sequence, one read per item.
        const Variant chave = First(s, QStringLiteral("SELECT ORVEX_MAT.SQ_ITEM_ENTRADA.NEXTVAL FROM DUAL"), {});
        // Quantity, unit price, total and IPI rate are each bound to two or three columns; the
        // remaining tax and flag columns get fixed values. The order item's key is stored on the
        // invoice item, and the NOT EXISTS in the item query reads that key, so a repeated call
        // skips this item.
        s.Exec(QStringLiteral(
                   "INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                   "CODIGO_ALMOXARIFADO, UNIDADE_ENTRADA, QUANTIDADE_UND, QUANTIDADE_CONVERSAO, QUANTIDADE, "
                   "VALOR_UNITARIO_ITEM, VALOR_UNITARIO, VALOR_TOTAL, VALOR_MERCADORIA, IPI, ALIQUOTA_IPI_NFE, VALOR_IPI, "
                   "VALOR_FRETE, DESTACA_IPI_BASE_CALCULO_ICMS, CREDITA_ICMS, CREDITA_IPI, CREDITA_PIS, CREDITA_COFINS, "
                   "SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, DESCONTO_NOTA, DESPESAS_ACESSORIAS, "
                   "VALOR_DESCONTO_ITEM, PERCENTUAL_DESCONTO_ITEM, TRIBUTACAO_ALTERADA_MANUAL, CALCULAR_DEPRECIACAO, "
                   "GERAR_CIAP_BEM, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SEQUENCIAL_ITEM_ORDEM_COMPRA) "
                   "VALUES (:ITEM, :NOTA, :MATERIAL, :ALMOX, :UNIDADE, :QTD, :QTD, :QTD, :UNIT, :UNIT, :TOTAL, :TOTAL, "
                   ":ALIQ_IPI, :ALIQ_IPI, :IPI, :FRETE, NVL(:DESTACA,0), 1, 0, 0, 0, '70', '70', 0, 0, 0, 0, 0, 1, 0, "
                   ":ANO, :ORDEM, :ITEM_COMPRA)"),
               {P(QStringLiteral("ITEM"), chave), P(QStringLiteral("NOTA"), nota), P(QStringLiteral("MATERIAL"), r[3]),
                P(QStringLiteral("ALMOX"), almox), P(QStringLiteral("UNIDADE"), r[5], FieldType::String),
                P(QStringLiteral("QTD"), quantidade), P(QStringLiteral("UNIT"), unitario), P(QStringLiteral("TOTAL"), total),
                P(QStringLiteral("ALIQ_IPI"), VarIsNull(r[8]) ? Variant(0.0) : r[8]), P(QStringLiteral("IPI"), ipi),
                P(QStringLiteral("FRETE"), frete), P(QStringLiteral("DESTACA"), r[12]), P(QStringLiteral("ANO"), r[1]),
                P(QStringLiteral("ORDEM"), r[2]), P(QStringLiteral("ITEM_COMPRA"), r[0])});
    }
}

// Units of an item that each make an asset (whole units; a fraction counts as one).
qint64 Unidades(const Variant& quantidade) {
    // A Null, zero or negative quantity gives no units.
    const double q = Num(quantidade);
    if (q <= 0) return 0;
    // Rounds up, with a small tolerance so that float noise above a whole number does not add a
    // unit. For example, 2.5 gives 3, 3.0 gives 3, and 3.0000000001 also gives 3.
    return qint64(std::ceil(q - 1e-9));
}

// Brings the item's assets to one per unit, adding or deleting only the difference.
void GeraItemEntradaBem(Session& s, std::vector<Variant>& args) {
    const Variant item = args.empty() ? Null() : args[0];
    if (VarIsNull(item)) return;
    const auto dados = s.Query(
        QStringLiteral("SELECT I.SEQUENCIAL_ITEM_ENTRADA, NVL(I.DESCRICAO_BEM, M.NOME), N.CODIGO_EMPRESA, I.ID_CATEGORIA_BEM, "
                       "I.ID_MARCA_BEM, I.ID_MODELO_BEM, I.ID_LOCAL_BEM, I.ID_AGREGADO, I.CODIGO_OBJETO_CUSTO_BEM, "
                       "NVL(I.VALOR_TOTAL,0), N.DATA_ENTRADA, NVL(I.CALCULAR_DEPRECIACAO,1), I.TAXA_DEPRECIACAO_BEM, "
                       "I.VIDA_UTIL_BEM "
                       "FROM ORVEX_MAT.ITEM_ENTRADA I "
                       "JOIN ORVEX_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
                       "LEFT JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                       "WHERE I.SEQUENCIAL_ITEM_ENTRADA = :ITEM"),
        {P(QStringLiteral("ITEM"), item)});
    // Throws ORA-20001 when the item does not exist.
    if (dados.empty())
        throw EDatabaseError(QStringLiteral("ORA-20001: Item de entrada %1 inexistente!").arg(VarToStr(item)), 20001);
    const auto& d = dados.front();
    // A missing or Null quantity gives 0 units, so every asset of the item is deleted.
    const qint64 desejados = Unidades(args.size() > 1 ? args[1] : Null());
    const auto existentes = s.Query(
        QStringLiteral("SELECT ID_BEM FROM ORVEX_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM ORDER BY ID_BEM"),
        {P(QStringLiteral("ITEM"), item)});
    // The existing assets are ordered by ID, so the highest indexes are the newest. For example,
    // with 5 assets and 3 units wanted, indexes 4 and 3 are deleted.
    const qint64 tem = qint64(existentes.size());
    // Fewer units than assets: the newest go.
    for (qint64 i = tem - 1; i >= desejados; --i)
        s.Exec(QStringLiteral("DELETE FROM ORVEX_FIS.BEM WHERE ID_BEM = :ID"), {P(QStringLiteral("ID"), existentes[size_t(i)][0])});
    // The item's total is split evenly and rounded to cents, for example 100.00 over 3 units gives
    // 33.33 each. Only the assets created below get this value; the ones kept from before keep
    // their own.
    const double valorUnidade = desejados > 0 ? std::round(Num(d[9]) / double(desejados) * 100.0) / 100.0 : 0.0;
    for (qint64 i = tem; i < desejados; ++i) {
        // The ID and the code are both taken as the current maximum plus one. They are read again
        // on every pass, so each pass sees the row inserted on the previous one.
        const Variant id = First(s, QStringLiteral("SELECT NVL(MAX(ID_BEM),0) + 1 FROM ORVEX_FIS.BEM"), {});
        const Variant codigo = First(s, QStringLiteral("SELECT NVL(MAX(CODIGO_BEM),0) + 1 FROM ORVEX_FIS.BEM"), {});
        s.Exec(QStringLiteral("INSERT INTO ORVEX_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA, ID_CATEGORIA_BEM, "
                              "ID_MARCA_BEM, ID_MODELO_BEM, ID_LOCAL, ID_AGREGADO, CODIGO_OBJETO_CUSTO, SEQUENCIAL_ITEM_ENTRADA, "
                              "VALOR_AQUISICAO, DATA_AQUISICAO, CALCULAR_DEPRECIACAO, TAXA_DEPRECIACAO, VIDA_UTIL, SITUACAO) "
                              "VALUES (:ID, :CODIGO, :DESCRICAO, :EMPRESA, :CATEGORIA, :MARCA, :MODELO, :LOCAL, :AGREGADO, "
                              ":OBJETO, :ITEM, :VALOR, :DATA, :DEPRECIA, :TAXA, :VIDA, 'A')"),
               {P(QStringLiteral("ID"), id), P(QStringLiteral("CODIGO"), codigo),
                P(QStringLiteral("DESCRICAO"), d[1], FieldType::String), P(QStringLiteral("EMPRESA"), d[2]),
                P(QStringLiteral("CATEGORIA"), d[3]), P(QStringLiteral("MARCA"), d[4]), P(QStringLiteral("MODELO"), d[5]),
                P(QStringLiteral("LOCAL"), d[6]), P(QStringLiteral("AGREGADO"), d[7]), P(QStringLiteral("OBJETO"), d[8]),
                P(QStringLiteral("ITEM"), item), P(QStringLiteral("VALOR"), valorUnidade),
                P(QStringLiteral("DATA"), d[10], FieldType::DateTime), P(QStringLiteral("DEPRECIA"), d[11]),
                P(QStringLiteral("TAXA"), d[12]), P(QStringLiteral("VIDA"), d[13])});
    }
    // The item points at its first asset.
    s.Exec(QStringLiteral("UPDATE ORVEX_MAT.ITEM_ENTRADA SET ID_BEM = (SELECT MIN(B.ID_BEM) FROM ORVEX_FIS.BEM B "
                          "WHERE B.SEQUENCIAL_ITEM_ENTRADA = :ITEM) WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"),
           {P(QStringLiteral("ITEM"), item)});
}

void ExcluirBem(Session& s, std::vector<Variant>& args) {
    const Variant item = args.empty() ? Null() : args[0];
    if (VarIsNull(item)) return;
    // The item's reference is cleared before its assets are deleted.
    s.Exec(QStringLiteral("UPDATE ORVEX_MAT.ITEM_ENTRADA SET ID_BEM = NULL WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"),
           {P(QStringLiteral("ITEM"), item)});
    s.Exec(QStringLiteral("DELETE FROM ORVEX_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"), {P(QStringLiteral("ITEM"), item)});
}

Variant CustoMedio(Session& s, const std::vector<Variant>& args) {
    // Fewer than three arguments, or a Null material, give Null.
    if (args.size() < 3 || VarIsNull(args[0])) return Null();
    // Invoices in situation C or R are left out, and a Null date takes invoices of every date.
    const auto rows = s.Query(
        QStringLiteral("SELECT NVL(SUM(NVL(I.VALOR_UNITARIO,0) * NVL(I.QUANTIDADE,0)),0), NVL(SUM(NVL(I.QUANTIDADE,0)),0) "
                       "FROM ORVEX_MAT.ITEM_ENTRADA I "
                       "JOIN ORVEX_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
                       "WHERE I.CODIGO_MATERIAL = :MATERIAL AND N.CODIGO_EMPRESA = :EMPRESA "
                       "AND N.SITUACAO NOT IN ('C','R') AND (:DATA IS NULL OR N.DATA_ENTRADA <= :DATA)"),
        {P(QStringLiteral("MATERIAL"), args[0]), P(QStringLiteral("EMPRESA"), args[2]),
         P(QStringLiteral("DATA"), args[1], FieldType::DateTime)});
    const double valor = rows.empty() ? 0 : Num(rows[0][0]);
    const double quantidade = rows.empty() ? 0 : Num(rows[0][1]);
    // For example, 10 units at 2.00 and 30 at 3.00 give 80.00 over 40, which is 2.0. The result is
    // rounded to six decimals, and a material with no quantity gives 0.0.
    return quantidade > 0 ? Variant(std::round(valor / quantidade * 1e6) / 1e6) : Variant(0.0);
}

}  // namespace

// Registers the three procedures and the average-cost function under their database names.
void RegisterPkgItemEntrada(db::sqlite::Registry& r) {
    r.AddProcedure(QStringLiteral("ORVEX_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA"), GeraItemEntrada);
    r.AddProcedure(QStringLiteral("ORVEX_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM"), GeraItemEntradaBem);
    r.AddProcedure(QStringLiteral("ORVEX_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM"), ExcluirBem);
    r.AddFunction(QStringLiteral("ORVEX_MAT.CUSTO_MEDIO"), CustoMedio, FieldType::Float);
}

namespace {
// Runs the registration during static initialisation, into the shared registry instance.
const bool registered = (RegisterPkgItemEntrada(db::sqlite::Registry::Instance()), true);
}

}  // namespace erpdb::packages
