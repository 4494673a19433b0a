// ORVEX_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_NOTA_FRETE(p_sequencial_nota):
// the financial distribution of a freight invoice (an invoice whose entry
// category has FRETE = 1). Its value is spread over the distribution of the
// goods invoices whose freight it carries (ORVEX_MAT.FRETE_NOTA_ENTRADA), in
// proportion to their lines, one line per commitment, cost object and account;
// when they have none, the whole value goes to the invoice's own commitment
// and cost object. Lines are written with ORIGEM 'A', rounded to cents, the
// last line taking what rounding left. An invoice that has a distribution
// already keeps it, so the routine may run on every visit of the tab.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

#include <cmath>

namespace erpdb::packages {

namespace {

using db::BoundParam;
using db::FieldType;
using db::sqlite::Session;

BoundParam In(const char* name, const Variant& v) {
    return BoundParam{QString::fromLatin1(name), v, FieldType::Unknown, db::ParamDirection::Input};
}

double Centavos(double v) { return std::round(v * 100.0) / 100.0; }

struct Linha {
    Variant empenho, objeto, conta;
    double valor = 0;
};

void Insere(Session& s, const Variant& nota, const Linha& l) {
    const auto id = s.Query(QStringLiteral("SELECT ORVEX_MAT.SQ_NOTA_ENTRADA_CUSTO.NEXTVAL FROM DUAL"));
    s.Exec(QStringLiteral("INSERT INTO ORVEX_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, "
                          "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL, VALOR, ORIGEM) "
                          "VALUES (:ID, :NOTA, :EMPENHO, :OBJETO, :CONTA, :VALOR, 'A')"),
           {In("ID", id.front().front()), In("NOTA", nota), In("EMPENHO", l.empenho), In("OBJETO", l.objeto),
            In("CONTA", l.conta), In("VALOR", l.valor)});
}

void GeraCustoNotaFrete(Session& s, const Variant& nota) {
    if (VarIsNull(nota)) return;
    const auto cab = s.Query(
        QStringLiteral("SELECT NVL(C.FRETE, 0), NVL(N.VALOR_TOTAL, 0), N.CODIGO_EMPENHO, N.CODIGO_OBJETO_CUSTO, N.CODIGO_EMPRESA "
                       "FROM ORVEX_MAT.NOTA_ENTRADA N "
                       "LEFT JOIN ORVEX_MAT.CATEGORIA_NOTA_ENTRADA C "
                       "ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                       "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
        {In("NOTA", nota)});
    if (cab.empty()) return;
    const auto& n = cab.front();
    const double total = Centavos(VarToFloat(n[1]));
    if (VarToInt(n[0]) != 1 || total <= 0) return;
    const auto ja = s.Query(QStringLiteral("SELECT COUNT(*) FROM ORVEX_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                            {In("NOTA", nota)});
    if (VarToInt(ja.front().front()) > 0) return;

    std::vector<Linha> linhas;
    double base = 0;
    for (const auto& r : s.Query(
             QStringLiteral("SELECT C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO, C.CODIGO_CONTA_CONTABIL, SUM(C.VALOR) "
                            "FROM ORVEX_MAT.FRETE_NOTA_ENTRADA F "
                            "JOIN ORVEX_MAT.NOTA_ENTRADA_CUSTO C ON C.SEQUENCIAL_NOTA_ENTRADA = F.SEQUENCIAL_NOTA_ENTRADA "
                            "WHERE F.SEQUENCIAL_NOTA_FRETE = :NOTA AND F.SEQUENCIAL_NOTA_ENTRADA <> :NOTA "
                            "GROUP BY C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO, C.CODIGO_CONTA_CONTABIL "
                            "HAVING SUM(C.VALOR) > 0 "
                            "ORDER BY C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO, C.CODIGO_CONTA_CONTABIL"),
             {In("NOTA", nota)})) {
        linhas.push_back(Linha{r[0], r[1], r[2], VarToFloat(r[3])});
        base += VarToFloat(r[3]);
    }
    if (base > 0) {
        double distribuido = 0;
        for (size_t i = 0; i < linhas.size(); ++i) {
            linhas[i].valor = i + 1 < linhas.size() ? Centavos(total * linhas[i].valor / base) : Centavos(total - distribuido);
            distribuido += linhas[i].valor;
        }
    } else {
        if (VarIsNull(n[2])) return;
        const auto conta = s.Query(
            QStringLiteral("SELECT MIN(ID_CONTA_CONTABIL) FROM ORVEX_FIS.CONTA_CONTABIL WHERE CONTA = :EMPENHO "
                           "AND (CODIGO_EMPRESA = :EMPRESA OR CODIGO_EMPRESA IN "
                           "(SELECT CODIGO_EMPRESA FROM ORVEX_FIS.FILIAL WHERE CODIGO_EMPRESA_FILIAL = :EMPRESA))"),
            {In("EMPENHO", n[2]), In("EMPRESA", n[4])});
        linhas = {Linha{n[2], n[3], conta.empty() ? Null() : conta.front().front(), total}};
    }
    for (const Linha& l : linhas)
        if (l.valor != 0) Insere(s, nota, l);
}

}  // namespace

void RegisterPkgNotaEntradaCusto(db::sqlite::Registry& r) {
    r.AddProcedure(
        QStringLiteral("ORVEX_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_NOTA_FRETE"),
        [](Session& s, std::vector<Variant>& args) { GeraCustoNotaFrete(s, args.empty() ? Null() : args[0]); },
        {db::sqlite::ArgMode::In});
}

namespace {
const bool registered = (RegisterPkgNotaEntradaCusto(db::sqlite::Registry::Instance()), true);
}

}  // namespace erpdb::packages
