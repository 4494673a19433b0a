// ORVEX_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM(sequencial_nota): the
// invoice's automatic tax lines (ORIGEM 'A') from its items, one per CFOP, tax
// type and kind of taxation. The invoice's earlier automatic lines go first,
// so calling it again replaces them; manual lines stay. Per item:
// - a service (ISS base or value): ISS "Tributado";
// - otherwise ICMS: "Tributado" when credited with a value, "Isentas" for the
//   exempt and untaxed situations (x30, x40, x41), "Outras" else, at the
//   item's total; ICMS ST as kind 5 and the rate differential as kind 4 when
//   they carry a value; IPI "Tributado" when credited, "Outras" else;
// - PIS and COFINS: "Tributado" when credited, "Outras" at their base (the
//   item's total without one) else.
// A line's rate is the items' common rate, or the effective one when they
// differ. The observation configured for CFOP, tax type, kind and company
// goes with the line. Nothing is committed here: the caller's block commits.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace erpdb::packages {

namespace {

using db::BoundParam;
using db::FieldType;
using db::sqlite::Session;

enum Imposto { kIcms = 1, kIpi = 2, kPis = 3, kCofins = 4, kIss = 11 };
enum Tipo { kTributado = 1, kIsentas = 2, kOutras = 3, kDiferenca = 4, kSubstituicao = 5 };

const char* const kItens =
    "SELECT CODIGO_NATUREZA_OPERACAO, NVL(VALOR_TOTAL, 0), NVL(CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_ICMS), "
    "NVL(CREDITA_ICMS, 0), NVL(BASE_CALCULO_ICMS, 0), NVL(ICMS, 0), NVL(VALOR_ICMS_NFE, 0), NVL(REDUCAO_ICMS, 0), "
    "NVL(BASE_CALCULO_ICMS_ST, 0), NVL(ALIQUOTA_ICMS_ST, 0), NVL(VALOR_ICMS_ST, 0), "
    "NVL(BASE_DIFERENCIAL_ALIQUOTA, 0), NVL(DIFERENCIAL_ALIQUOTA, 0), NVL(VALOR_DIFERENCIAL_ALIQUOTA, 0), "
    "NVL(CREDITA_IPI, 0), NVL(BASE_CALCULO_IPI, 0), NVL(IPI, 0), NVL(VALOR_IPI_NFE, 0), "
    "NVL(CREDITA_PIS, 0), NVL(BASE_CALCULO_PIS, 0), NVL(ALIQUOTA_PERCENTUAL_PIS, 0), NVL(VALOR_PIS_NFE, 0), "
    "NVL(CREDITA_COFINS, 0), NVL(BASE_CALCULO_COFINS, 0), NVL(ALIQUOTA_PERCENTUAL_COFINS, 0), NVL(VALOR_COFINS_NFE, 0), "
    "NVL(BASE_CALCULO_ISS, 0), NVL(ALIQUOTA_ISS, 0), NVL(VALOR_ISS, 0) "
    "FROM ORVEX_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA ORDER BY SEQUENCIAL_ITEM_ENTRADA";

struct Linha {
    double base = 0, valor = 0;
    std::optional<double> aliquota, reducao;
    bool aliquotaUnica = true, reducaoUnica = true;

    void Soma(double b, double a, double v, double r) {
        base += b;
        valor += v;
        if (!aliquota) aliquota = a;
        else if (*aliquota != a) aliquotaUnica = false;
        if (!reducao) reducao = r;
        else if (*reducao != r) reducaoUnica = false;
    }
    double Aliquota() const {
        if (aliquotaUnica) return aliquota.value_or(0);
        return base > 0 ? std::round(valor * 100 / base * 10000) / 10000 : 0;
    }
    double Reducao() const { return reducaoUnica ? reducao.value_or(0) : 0; }
};

// (CFOP, tax type, kind); a line without CFOP sorts first.
using Chave = std::tuple<qint64, int, int>;

double Centavos(double v) { return std::round(v * 100) / 100; }

Variant Num(double v) { return Variant(v); }

void GeraTributacaoItem(Session& s, const Variant& nota) {
    if (VarIsNull(nota)) return;
    const BoundParam pNota{QStringLiteral("NOTA"), nota, FieldType::Float};
    s.Exec(QStringLiteral("DELETE FROM ORVEX_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA "
                          "AND NVL(ORIGEM, 'A') = 'A'"),
           {pNota});
    const auto cab = s.Query(
        QStringLiteral("SELECT CODIGO_EMPRESA FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"), {pNota});
    const Variant empresa = cab.empty() ? Null() : cab.front().front();

    std::map<Chave, Linha> linhas;
    for (const auto& r : s.Query(QString::fromLatin1(kItens), {pNota})) {
        auto n = [&r](int i) { return VarToFloat(r[size_t(i)]); };
        const qint64 cfop = VarIsNull(r[0]) ? -1 : VarToInt(r[0]);
        const double total = n(1);
        auto soma = [&](int imposto, int tipo, double b, double a, double v, double red = 0) {
            linhas[Chave{cfop, imposto, tipo}].Soma(b, a, v, red);
        };
        const bool servico = n(26) > 0 || n(28) > 0;
        if (servico) {
            soma(kIss, kTributado, n(26), n(27), n(28));
        } else {
            const QString cst = VarToStr(r[2]).trimmed().right(2);
            if (n(3) == 1 && n(6) > 0)
                soma(kIcms, kTributado, n(4), n(5), n(6), n(7));
            else if (cst == QLatin1String("30") || cst == QLatin1String("40") || cst == QLatin1String("41"))
                soma(kIcms, kIsentas, total, 0, 0);
            else
                soma(kIcms, kOutras, total, 0, 0);
            if (n(10) > 0) soma(kIcms, kSubstituicao, n(8), n(9), n(10));
            if (n(13) > 0) soma(kIcms, kDiferenca, n(11), n(12), n(13));
            if (n(14) == 1 && n(17) > 0)
                soma(kIpi, kTributado, n(15), n(16), n(17));
            else
                soma(kIpi, kOutras, total, 0, 0);
        }
        for (const auto& [imposto, i] : {std::pair{kPis, 18}, std::pair{kCofins, 22}}) {
            if (n(i) == 1 && n(i + 3) > 0)
                soma(imposto, kTributado, n(i + 1), n(i + 2), n(i + 3));
            else
                soma(imposto, kOutras, n(i + 1) > 0 ? n(i + 1) : total, 0, 0);
        }
    }

    for (const auto& [chave, l] : linhas) {
        const auto& [cfop, imposto, tipo] = chave;
        const double base = Centavos(l.base), valor = Centavos(l.valor);
        if (base == 0 && valor == 0) continue;
        const Variant vCfop = cfop < 0 ? Null() : Variant(double(cfop));
        const auto obs = s.Query(
            QStringLiteral("SELECT OBSERVACAO FROM ORVEX_MAT.OBSERVACAO_IMPOSTO WHERE SEQUENCIAL_NATUREZA_OPERACAO = :CFOP "
                           "AND CODIGO_TIPO_IMPOSTO = :IMPOSTO AND CODIGO_TIPO_TRIBUTACAO = :TIPO "
                           "AND NVL(CODIGO_EMPRESA, :EMPRESA) = :EMPRESA ORDER BY CODIGO_EMPRESA, ID_OBSERVACAO_IMPOSTO"),
            {BoundParam{QStringLiteral("CFOP"), vCfop, FieldType::Float},
             BoundParam{QStringLiteral("IMPOSTO"), Num(imposto), FieldType::Float},
             BoundParam{QStringLiteral("TIPO"), Num(tipo), FieldType::Float},
             BoundParam{QStringLiteral("EMPRESA"), empresa, FieldType::Float}});
        const Variant observacao = obs.empty() ? Null() : obs.front().front();
        const double aliquota = l.Aliquota();
        s.Exec(QStringLiteral(
                   "INSERT INTO ORVEX_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                   "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, "
                   "IMPOSTO_CREDITADO, IMPOSTO_CALCULADO, REDUCAO_BASE_ICMS, DIFERENCIAL_ALIQUOTA, OBSERVACOES, DESTACADO, "
                   "LIBERADO_IMPOSTO_CREDITADO, ORIGEM) "
                   "VALUES (ORVEX_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL, :NOTA, :IMPOSTO, :TIPO, :CFOP, :BASE, :ALIQUOTA, "
                   ":VALOR, :VALOR, :REDUCAO, :DIFERENCIAL, :OBS, 1, 0, 'A')"),
               {pNota, BoundParam{QStringLiteral("IMPOSTO"), Num(imposto), FieldType::Float},
                BoundParam{QStringLiteral("TIPO"), Num(tipo), FieldType::Float},
                BoundParam{QStringLiteral("CFOP"), vCfop, FieldType::Float},
                BoundParam{QStringLiteral("BASE"), Num(base), FieldType::Float},
                BoundParam{QStringLiteral("ALIQUOTA"), Num(aliquota), FieldType::Float},
                BoundParam{QStringLiteral("VALOR"), Num(valor), FieldType::Float},
                BoundParam{QStringLiteral("REDUCAO"), Num(imposto == kIcms ? l.Reducao() : 0), FieldType::Float},
                BoundParam{QStringLiteral("DIFERENCIAL"), tipo == kDiferenca ? Num(aliquota) : Null(), FieldType::Float},
                BoundParam{QStringLiteral("OBS"), observacao, FieldType::String}});
    }
}

}  // namespace

void RegisterPkgTributacaoEntrada(db::sqlite::Registry& r) {
    r.AddProcedure(
        QStringLiteral("ORVEX_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM"),
        [](Session& s, std::vector<Variant>& args) { GeraTributacaoItem(s, args.empty() ? Null() : args[0]); },
        {db::sqlite::ArgMode::In});
}

namespace {
const bool registered = (RegisterPkgTributacaoEntrada(db::sqlite::Registry::Instance()), true);
}

}  // namespace erpdb::packages
