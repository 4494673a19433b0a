// ORVEX_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(sequencial_nota_entrada):
// per material of an inbound invoice, what the invoice says beside what the
// gate received and what later documents changed: re-invoiced bulletin items,
// manual stock adjustments, outbound quantities of returned batches, closed
// complement invoices and issued returns to the supplier.
//
// A component (the material of a component of an item's product in
// ORVEX_VEN.COMPOSICAO) counts under the highest item material whose product
// is composed of it; anything else received or adjusted that matches no item
// shows as a row of its own. Weighed goods (unit KG) carry their kilograms in
// the weight and their boxes in the pieces; other units carry their quantity
// in the pieces and are compared by pieces only.
//
//   received = reception + re-invoicing - entry adjustment + exit adjustment
//   invoiced = invoice + complements - returns
//   difference = received - invoiced   (below zero: goods missing)
//
// DIFERENCA_AJUSTE_MANUAL is the kilograms of the weight difference beyond the
// material's tolerance (ORVEX_MAT.MATERIAL_TOLERANCIA_RECEPCAO, a percentage
// of the invoiced weight); COMO_RESOLVER says what clears a difference.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

#include <cmath>
#include <map>
#include <set>

namespace erpdb::packages {

namespace {

using db::BoundParam;
using db::ColumnInfo;
using db::FieldType;
using db::sqlite::Session;

// Indexes Linha::m. The order matters, because Saida emits m[0] through m[NumMedidas − 1] in this
// sequence and Colunas names the same columns in the same order.
enum Medida {
    QtdeNota, PesoNota, QtdeRecepcao, PesoRecepcao, QtdeRefaturamento, PesoRefaturamento, AjusteEntrada,
    AjusteEntradaPc, AjusteSaida, AjusteSaidaPc, QuantidadeSaida, PesoSaida, QtdeComplemento, PesoComplemento,
    QtdeDevolucao, PesoDevolucao, NumMedidas
};

// Totals for one output row: the unit it is measured in and every measure, all starting at zero.
struct Linha {
    QString unidade;
    double m[NumMedidas] = {};
};

// A null measure counts as 0.
double Num(const Variant& v) { return VarIsNull(v) ? 0.0 : VarToFloat(v); }

// Rounds to four decimals, the scale of the numeric columns; for example, 1.23456 becomes 1.2346.
double Arredonda(double v) { return std::round(v * 10000.0) / 10000.0; }

// The return bulletins of the invoice, from its header or from any of its items; it is appended to
// queries as the list of an IN clause.
const char* const kBoletinsDaNota =
    "(SELECT N.ID_BOLETIM_OCORRENCIA_DEV FROM ORVEX_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA "
    "UNION SELECT I.ID_BOLETIM_OCORRENCIA_DEV FROM ORVEX_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA)";

// Builds the divergence rows for one invoice. The registered table function creates a new instance
// for each call, since Linhas accumulates into the member maps.
class Divergencia {
public:
    Divergencia(Session& s, const Variant& nota) : s_(s), nota_(nota) {}

    // The call order is required: Itens fills itens_, which Composicoes uses to accept parents,
    // and Fontes routes rows through pai_. The output is sorted by material code because linhas_
    // is a std::map.
    std::vector<std::vector<Variant>> Linhas() {
        std::vector<std::vector<Variant>> out;
        if (VarIsNull(nota_)) return out;
        // No header row, as with a null or unknown invoice, yields no rows.
        const auto cab = Q("SELECT N.NOTA_ENTRADA, N.SERIE, N.CODIGO_EMPRESA, N.CODIGO_FORNECEDOR, F.ID_ENTIDADE "
                           "FROM ORVEX_MAT.NOTA_ENTRADA N "
                           "LEFT JOIN ORVEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                           "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA");
        if (cab.empty()) return out;
        numero_ = cab[0][0];
        // A null series becomes a single space, so that it equals NVL(SERIE, ' ') in the reception
        // and complement queries.
        serie_ = VarIsNull(cab[0][1]) ? Variant(QStringLiteral(" ")) : cab[0][1];
        empresa_ = cab[0][2];
        fornecedor_ = cab[0][3];
        entidade_ = cab[0][4];

        Itens();
        Composicoes();
        Fontes();
        for (auto& [material, l] : linhas_) out.push_back(Saida(material, l));
        return out;
    }

private:
    // Binds only the parameters whose :NAME occurs in the text, so one helper serves every query
    // with the invoice's header values.
    std::vector<std::vector<Variant>> Q(const char* sql) {
        std::vector<BoundParam> p;
        const QString text = QString::fromLatin1(sql);
        auto usa = [&](const char* nome, const Variant& v, FieldType t) {
            if (text.contains(QLatin1Char(':') + QLatin1String(nome))) p.push_back(BoundParam{QString::fromLatin1(nome), v, t});
        };
        usa("NOTA", nota_, FieldType::Float);
        usa("NUMERO", numero_, FieldType::Float);
        usa("SERIE", serie_, FieldType::String);
        usa("EMPRESA", empresa_, FieldType::Float);
        usa("FORNECEDOR", fornecedor_, FieldType::Float);
        usa("ENTIDADE", entidade_, FieldType::Float);
        return s_.Query(text, p);
    }

    // The invoice's goods (services are never received).
    void Itens() {
        // Services (TIPO_MATERIAL 'S') are left out, and the item's entry unit is preferred over
        // the material's unit. The first item of a material fixes the row's unit.
        const auto rows = Q("SELECT I.CODIGO_MATERIAL, NVL(I.UNIDADE_ENTRADA, M.CODIGO_UNIDADE_MEDIDA), I.QUANTIDADE, "
                            "I.QUANTIDADE_CAIXA FROM ORVEX_MAT.ITEM_ENTRADA I "
                            "JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                            "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND NVL(M.TIPO_MATERIAL, 'M') <> 'S' "
                            "ORDER BY I.SEQUENCIAL_ITEM_ENTRADA");
        for (const auto& r : rows) {
            const qint64 material = VarToInt(r[0]);
            itens_.insert(material);
            Linha& l = linhas_[material];
            if (l.unidade.isEmpty()) l.unidade = VarToStr(r[1]);
            Pesado(l, VarToStr(r[1]), Num(r[2]), Num(r[3]), QtdeNota, PesoNota);
        }
    }

    // A component shared by several items counts under the largest item material code. For
    // example, if items 20 and 35 both contain material 7, then pai_[7] ends up as 35. Parents not
    // in itens_, such as service items, are skipped.
    void Composicoes() {
        const auto rows = Q("SELECT I.CODIGO_MATERIAL, PC.CODIGO_MATERIAL FROM ORVEX_MAT.ITEM_ENTRADA I "
                            "JOIN ORVEX_VEN.PRODUTO PP ON PP.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                            "JOIN ORVEX_VEN.COMPOSICAO C ON C.CODIGO_PRODUTO = PP.CODIGO_PRODUTO "
                            "JOIN ORVEX_VEN.PRODUTO PC ON PC.CODIGO_PRODUTO = C.CODIGO_PRODUTO_COMPONENTE "
                            "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND PC.CODIGO_MATERIAL IS NOT NULL");
        for (const auto& r : rows) {
            const qint64 pai = VarToInt(r[0]), filho = VarToInt(r[1]);
            if (!itens_.count(pai)) continue;
            qint64& atual = pai_[filho];
            atual = std::max(atual, pai);
        }
    }

    // The row a received or adjusted material counts under.
    Linha& Destino(qint64 material) {
        const auto p = pai_.find(material);
        if (p == pai_.end()) return linhas_[material];
        return linhas_[itens_.count(material) ? std::max(material, p->second) : p->second];
    }

    // Spaces and case are ignored, so ' kg ' counts as weighed.
    static bool Kg(const QString& unidade) { return unidade.trimmed().compare(QLatin1String("KG"), Qt::CaseInsensitive) == 0; }

    // A line in the material's unit: kilograms and boxes for weighed goods.
    static void Pesado(Linha& l, const QString& unidade, double quantidade, double caixas, Medida qtde, Medida peso) {
        if (Kg(unidade)) {
            l.m[peso] += quantidade;
            l.m[qtde] += caixas;
        } else {
            l.m[qtde] += quantidade;
        }
    }

    // Each row must give material, pieces and weight, in that order; values are added to the
    // target row as they are, with no unit check.
    void Some(const char* sql, Medida qtde, Medida peso) {
        for (const auto& r : Q(sql)) {
            Linha& l = Destino(VarToInt(r[0]));
            l.m[qtde] += Num(r[1]);
            l.m[peso] += Num(r[2]);
        }
    }

    void Fontes() {
        // Gate weighings by material (invoice number and series) and by product (also the supplier).
        Some("SELECT IRM.CODIGO_MATERIAL, NVL(IRM.QUANTIDADE, 1), IRM.PESO FROM ORVEX_VEN.ITEM_RECEPCAO_MATERIAL IRM "
             "JOIN ORVEX_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = IRM.ID_RECEPCAO_PRODUTO "
             "WHERE RP.NUMERO_NOTA_ENTRADA = :NUMERO AND NVL(RP.SERIE, ' ') = :SERIE AND RP.CODIGO_EMPRESA = :EMPRESA "
             "AND NVL(RP.TIPO_DOCUMENTO, 'N') = 'N'",
             QtdeRecepcao, PesoRecepcao);
        // Product weighings use the origin material when one is set, and they must also match the
        // supplier's entity.
        Some("SELECT NVL(IRP.CODIGO_MATERIAL_ORIGEM, IRP.CODIGO_MATERIAL), NVL(IRP.QUANTIDADE, 1), IRP.PESO "
             "FROM ORVEX_VEN.ITEM_RECEPCAO_PRODUTO IRP "
             "JOIN ORVEX_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = IRP.ID_RECEPCAO_PRODUTO "
             "WHERE RP.NUMERO_NOTA_ENTRADA = :NUMERO AND NVL(RP.SERIE, ' ') = :SERIE AND RP.CODIGO_EMPRESA = :EMPRESA "
             "AND NVL(RP.TIPO_DOCUMENTO, 'N') = 'N' AND RP.ID_ENTIDADE = :ENTIDADE",
             QtdeRecepcao, PesoRecepcao);
        // The invoice's return bulletins: re-invoiced items, batches received back.
        const QString boletins = QString::fromLatin1(kBoletinsDaNota);
        // Re-invoiced items with no physical reception. A KG sale unit gives 0 pieces and the
        // quantity as weight. Otherwise pieces are quantity × package, and weight is pieces × net
        // weight: for example, 10 packages of 12 at 0.5 give 120 pieces and 60 kg.
        const QByteArray refat =
            (QStringLiteral("SELECT R.CODIGO_MATERIAL, "
                            "CASE WHEN R.UNIDADE_VENDA = 'KG' THEN 0 ELSE NVL(R.QUANTIDADE, 0) * NVL(R.QUANTIDADE_EMBALAGEM, 1) END, "
                            "CASE WHEN R.UNIDADE_VENDA = 'KG' THEN NVL(R.QUANTIDADE, 0) "
                            "ELSE NVL(R.QUANTIDADE, 0) * NVL(R.QUANTIDADE_EMBALAGEM, 1) * NVL(R.PESO_LIQUIDO, 0) END "
                            "FROM ORVEX_VEN.ITEM_BOLETIM_REFATURAMENTO R WHERE R.REFATURAMENTO = 1 "
                            "AND NVL(R.RECEPCAO_FISICA, 0) = 0 AND R.ID_BOLETIM_OCORRENCIA_DEV IN ") +
             boletins)
                .toLatin1();
        Some(refat.constData(), QtdeRefaturamento, PesoRefaturamento);
        // Returned batches add to what was received, and their outbound pieces and weight go to
        // their own columns.
        const QByteArray lote = (QStringLiteral("SELECT L.CODIGO_MATERIAL, L.QUANTIDADE, L.PESO, L.QUANTIDADE_SAIDA, "
                                                "L.PESO_SAIDA FROM ORVEX_VEN.ITEM_LOTE_DEVOLUCAO L "
                                                "WHERE L.ID_BOLETIM_OCORRENCIA_DEV IN ") +
                                 boletins)
                                    .toLatin1();
        for (const auto& r : Q(lote.constData())) {
            Linha& l = Destino(VarToInt(r[0]));
            l.m[QtdeRecepcao] += Num(r[1]);
            l.m[PesoRecepcao] += Num(r[2]);
            l.m[QuantidadeSaida] += Num(r[3]);
            l.m[PesoSaida] += Num(r[4]);
        }
        // Closed complements of this invoice and issued returns of its goods.
        for (const auto& r : Q("SELECT I.CODIGO_MATERIAL, NVL(I.UNIDADE_ENTRADA, M.CODIGO_UNIDADE_MEDIDA), I.QUANTIDADE, "
                               "I.QUANTIDADE_CAIXA FROM ORVEX_MAT.NOTA_ENTRADA C "
                               "JOIN ORVEX_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA "
                               "JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                               "WHERE C.SITUACAO = 'F' AND C.NOTA_COMPLEMENTO = :NUMERO AND NVL(C.SERIE_COMPLEMENTO, ' ') = :SERIE "
                               "AND C.CODIGO_EMPRESA = :EMPRESA AND NVL(C.CODIGO_FORNECEDOR, -1) = NVL(:FORNECEDOR, -1) "
                               "AND C.SEQUENCIAL_NOTA_ENTRADA <> :NOTA"))
            Pesado(Destino(VarToInt(r[0])), VarToStr(r[1]), Num(r[2]), Num(r[3]), QtdeComplemento, PesoComplemento);
        // Only returns with SITUACAO 'I' count, measured in the material's own unit.
        for (const auto& r : Q("SELECT ID.CODIGO_MATERIAL, M.CODIGO_UNIDADE_MEDIDA, ID.QUANTIDADE, ID.QUANTIDADE_CAIXA "
                               "FROM ORVEX_MAT.DEVOLUCAO_NOTA_ENTRADA D "
                               "JOIN ORVEX_MAT.ITEM_DEVOLUCAO_NOTA_ENTRADA ID "
                               "ON ID.ID_DEVOLUCAO_NOTA_ENTRADA = D.ID_DEVOLUCAO_NOTA_ENTRADA "
                               "JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = ID.CODIGO_MATERIAL "
                               "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND D.SITUACAO = 'I'"))
            Pesado(Destino(VarToInt(r[0])), VarToStr(r[1]), Num(r[2]), Num(r[3]), QtdeDevolucao, PesoDevolucao);
        // Manual adjustments while conferring.
        for (const auto& r : Q("SELECT A.CODIGO_MATERIAL, A.OPERACAO, A.QUANTIDADE, A.QUANTIDADE_PECAS "
                               "FROM ORVEX_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE A WHERE A.SEQUENCIAL_NOTA_ENTRADA = :NOTA")) {
            // Operation 'E' counts as an entry adjustment; any other value counts as an exit
            // adjustment. The quantity goes to the weight column and the pieces to the pieces
            // column.
            Linha& l = Destino(VarToInt(r[0]));
            const bool entrada = VarToStr(r[1]) == QLatin1String("E");
            l.m[entrada ? AjusteEntrada : AjusteSaida] += Num(r[2]);
            l.m[entrada ? AjusteEntradaPc : AjusteSaidaPc] += Num(r[3]);
        }
    }

    // Looks up the name and the company's tolerance for each material; a missing tolerance stays
    // null and counts as 0 percent.
    std::vector<Variant> Saida(qint64 material, Linha& l) {
        const auto mat = s_.Query(QStringLiteral("SELECT NOME, CODIGO_UNIDADE_MEDIDA FROM ORVEX_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M"),
                                  {BoundParam{QStringLiteral("M"), qint64(material), FieldType::Float}});
        const auto tol = s_.Query(QStringLiteral("SELECT PERCENTUAL FROM ORVEX_MAT.MATERIAL_TOLERANCIA_RECEPCAO "
                                                 "WHERE CODIGO_EMPRESA = :E AND CODIGO_MATERIAL = :M"),
                                  {BoundParam{QStringLiteral("E"), empresa_, FieldType::Float},
                                   BoundParam{QStringLiteral("M"), qint64(material), FieldType::Float}});
        const Variant tolerancia = tol.empty() ? Null() : tol[0][0];
        // A row with no invoice item, such as extra received goods, takes the material's unit.
        if (l.unidade.isEmpty() && !mat.empty()) l.unidade = VarToStr(mat[0][1]);
        // Only weighed goods are compared by weight.
        if (!Kg(l.unidade))
            for (Medida p : {PesoNota, PesoRecepcao, PesoRefaturamento, AjusteEntrada, AjusteSaida, PesoSaida, PesoComplemento,
                             PesoDevolucao})
                l.m[p] = 0;
        const double* m = l.m;
        // For example, 10 invoiced, 8 received and an exit adjustment of 1 give 8 + 1 − 10 = −1.
        const double difQtde = Arredonda(m[QtdeRecepcao] + m[QtdeRefaturamento] - m[AjusteEntradaPc] + m[AjusteSaidaPc] -
                                         (m[QtdeNota] + m[QtdeComplemento] - m[QtdeDevolucao]));
        const double faturado = m[PesoNota] + m[PesoComplemento] - m[PesoDevolucao];
        const double recebido = m[PesoRecepcao] + m[PesoRefaturamento] - m[AjusteEntrada] + m[AjusteSaida];
        const double difPeso = Arredonda(recebido - faturado);
        // The tolerance is a percentage of the invoiced weight: 1000 kg invoiced at 1 gives a
        // limit of 10 kg.
        const double limite = std::abs(faturado) * Num(tolerancia) / 100.0;
        // With 985 kg received against 1000 kg invoiced and that 10 kg limit, the difference is
        // −15 and 5 kg lies beyond tolerance.
        const double alemTolerancia = Arredonda(std::max(0.0, std::abs(difPeso) - limite));

        Variant resolver;
        // Adjustments are not counted here; returned batches are, since they were added to
        // reception.
        const bool nadaRecebido = m[PesoRecepcao] == 0 && m[QtdeRecepcao] == 0 && m[PesoRefaturamento] == 0 &&
                                  m[QtdeRefaturamento] == 0;
        // The weight difference decides the direction when it exceeds tolerance; otherwise the
        // pieces difference does.
        const double sinal = alemTolerancia > 0 ? difPeso : difQtde;
        // A weight difference within tolerance, with zero pieces difference, leaves COMO_RESOLVER
        // null.
        if (alemTolerancia > 0 || difQtde != 0) {
            if (nadaRecebido)
                resolver = QStringLiteral("Recepção física não encontrada para o material: verifique a recepção da nota na "
                                          "portaria.");
            else if (sinal < 0)
                resolver = QStringLiteral("Recebido a menor que o faturado: solicite ao fornecedor a nota de devolução ou "
                                          "lance um ajuste de entrada.");
            else
                resolver = QStringLiteral("Recebido a maior que o faturado: solicite ao fornecedor a nota complementar ou "
                                          "lance um ajuste de saída.");
        }

        // The values are pushed in the order of Colunas: identification, the sixteen measures, the
        // three differences and the advice.
        std::vector<Variant> r;
        r.push_back(qint64(material));
        r.push_back(mat.empty() ? Null() : mat[0][0]);
        r.push_back(tolerancia);
        r.push_back(l.unidade.isEmpty() ? Null() : Variant(l.unidade));
        for (int i = 0; i < NumMedidas; ++i) r.push_back(Arredonda(m[i]));
        r.push_back(difQtde);
        r.push_back(difPeso);
        r.push_back(alemTolerancia);
        r.push_back(resolver);
        return r;
    }

    Session& s_;
    Variant nota_, numero_, serie_, empresa_, fornecedor_, entidade_;
    std::map<qint64, Linha> linhas_;
    std::set<qint64> itens_;         // the invoice's goods
    std::map<qint64, qint64> pai_;   // component -> highest item material composed of it
};

// Declares the result columns in the order Saida fills each row.
std::vector<ColumnInfo> Colunas() {
    auto num = [](const char* n) { return ColumnInfo{QString::fromLatin1(n), FieldType::Float, 0, 15, 4}; };
    std::vector<ColumnInfo> c{{QStringLiteral("CODIGO_MATERIAL"), FieldType::LargeInt, 0, 10, 0},
                              {QStringLiteral("DESCRICAO_MATERIAL"), FieldType::String, 100},
                              {QStringLiteral("TOLERANCIA"), FieldType::Float, 0, 7, 2},
                              {QStringLiteral("UNIDADE_ENTRADA"), FieldType::String, 6}};
    // Names the Medida values in enum order, followed by the three differences.
    for (const char* n : {"QTDE_NOTA", "PESO_NOTA", "QTDE_RECEPCAO", "PESO_RECEPCAO", "QTDE_REFATURAMENTO",
                          "PESO_REFATURAMENTO", "AJUSTE_ENTRADA", "AJUSTE_ENTRADA_PC", "AJUSTE_SAIDA", "AJUSTE_SAIDA_PC",
                          "QUANTIDADE_SAIDA", "PESO_SAIDA", "QTDE_NF_COMPLEMENTO", "PESO_NF_COMPLEMENTO", "QTDE_NF_DEVOLUCAO",
                          "PESO_NF_DEVOLUCAO", "DIFERENCA_QTDE", "DIFERENCA_PESO", "DIFERENCA_AJUSTE_MANUAL"})
        c.push_back(num(n));
    c.push_back({QStringLiteral("COMO_RESOLVER"), FieldType::String, 4000});
    return c;
}

}  // namespace

// Registers the table function; a missing argument becomes null and yields no rows.
void RegisterPplDivergenciaNota(db::sqlite::Registry& r) {
    db::sqlite::TableFunction f;
    f.columns = Colunas();
    f.rows = [](Session& s, const std::vector<Variant>& args) {
        return Divergencia(s, args.empty() ? Null() : args[0]).Linhas();
    };
    r.AddTableFunction(QStringLiteral("ORVEX_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA"), f);
}

namespace {
// Registration happens during static initialization when this unit is loaded.
const bool registered = (RegisterPplDivergenciaNota(db::sqlite::Registry::Instance()), true);
}

}  // namespace erpdb::packages
