/*
 * Computes an incoming invoice item's ICMS base and tax, spreads the invoice discount and expenses
 * over the item, enables or disables the deferral edit by tax situation, looks up a DIEF operation
 * code, checks a 44-digit access key against the typed invoice fields, and stops a CTe manifest
 * when the user lacks permission. CalculaIcmsItem is the main path. It prorates the discount and
 * expenses by the item's share of the goods total. It can then call AjustaRateioDescontoItem so
 * that the most valuable item absorbs the rounding remainder. After that it builds the base and
 * tax according to its switch arguments. Database reads go through NovaConsulta, BuscaValorTabela
 * and RetornaConfiguracao, and no function here keeps state between calls.
 */
#include "framework/FuncoesFiscais.h"

#include "framework/FuncoesBanco.h"
#include "framework/FuncoesTexto.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Money.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/cxEdits.h"
#include "platform/ui/Desktop.h"

namespace {

// Most amounts in this file pass through here, so a tie such as 0.125 goes to the even cent, 0.12,
// rather than always up.
double R2(double v) { return RoundHalfEven(v, 2); }

// A switch is on only when it equals exactly 1; 2 or 0.5 count as off, which is why the test's
// recalcula = 2 keeps the given base.
bool Liga(double chave) { return chave == 1; }

// As the original's floating division, a zero total refuses instead of
// spreading infinities into the amounts.
double Divide(double a, double b) {
    if (b == 0) throw Exception(QStringLiteral("Floating point division by zero"));
    return a / b;
}

}  // namespace

void CalculaIcmsItem(double& AliquotaIcms, double& ReducaoBase, double& BaseIcms, double DescontoNota,
                     double ValorMercadoria, double TotalMercadoriasNota, double DespesasNota, double Frete,
                     double IpiNaBase, double TipoTributacao, double AjustaResiduos, double& DescontoItem,
                     double& DespesasItem, double& ValorIcms, double RecalculaBase, double CalculaValor,
                     double SequencialNotaEntrada, double SequencialItemEntrada, double DescontoForaBase,
                     double TransferenciaCst090, double PercentualDiferido) {
    // Both outputs are reset first, so a zero or negative invoice discount or expense leaves zero
    // here and never the caller's earlier value.
    DescontoItem = 0;
    DespesasItem = 0;
    // The item's share is ValorMercadoria / TotalMercadoriasNota: an item worth 33.34 of a 100
    // total with a discount of 1 gets 0.3334, rounded to 0.33. A zero total throws only when a
    // positive discount or expense needs the share.
    if (DescontoNota > 0) DescontoItem = R2(Divide(ValorMercadoria * 100, TotalMercadoriasNota) * DescontoNota / 100);
    if (DespesasNota > 0) DespesasItem = R2(DespesasNota * Divide(ValorMercadoria * 100, TotalMercadoriasNota) / 100);
    // The adjustment runs before the base is built, so a remainder absorbed here also flows into
    // BaseIcms.
    if (Liga(AjustaResiduos))
        AjustaRateioDescontoItem(DescontoItem, DespesasItem, ValorMercadoria, DescontoNota, DespesasNota,
                                 SequencialItemEntrada, SequencialNotaEntrada);

    // With goods 100, expenses 4, freight 10 and no IPI, bruto is 114; with a discount of 10,
    // liquido is 104.
    const double bruto = ValorMercadoria + IpiNaBase + DespesasItem + Frete;
    const double liquido = bruto - DescontoItem;
    auto calculaBase = [&] {
        // A nonzero DescontoForaBase reduces the gross amount and leaves the discount out of the
        // base: a 50 % reduction gives 57 from 114, against 52 from 104 otherwise.
        if (DescontoForaBase != 0) BaseIcms = R2(bruto - R2(bruto * ReducaoBase / 100));
        else BaseIcms = R2(liquido - R2(ReducaoBase * liquido / 100));
    };
    const bool tributado = Liga(TipoTributacao);
    const bool transferencia090 = Liga(TransferenciaCst090);

    // Neither taxed nor a CST 090 transfer: rate and reduction are zeroed as outputs, so a rebuilt
    // base is just liquido (110 in the default test item) and the tax becomes 0 when CalculaValor
    // is on.
    if (!tributado && !transferencia090) {
        AliquotaIcms = 0;
        ReducaoBase = 0;
        if (BaseIcms == 0 || Liga(RecalculaBase)) calculaBase();
        if (Liga(CalculaValor)) ValorIcms = 0;
        return;
    }
    // Untaxed CST 090 transfer: the base stays exactly as passed and is never rebuilt. A base of
    // 200 at 12 % gives 24, and 25 % deferred leaves 18.
    if (!tributado) {
        ValorIcms = R2(BaseIcms * AliquotaIcms / 100);
        ValorIcms = (1 - PercentualDiferido / 100) * ValorIcms;
        return;
    }
    // A rebuild also needs a positive goods value, so a zero-value item keeps the base it was
    // given.
    if ((BaseIcms == 0 || Liga(RecalculaBase)) && ValorMercadoria > 0) calculaBase();
    // With CalculaValor off, ValorIcms keeps whatever the caller passed in.
    if (!Liga(CalculaValor)) return;

    // Any configured company country other than 5860 takes the plain percentage on the base; only
    // 5860 takes the tax-inside-the-price branch.
    if (VarToFloat(RetornaConfiguracao(QStringLiteral("codigo_pais_empresa"))) != 5860) {
        ValorIcms = R2(BaseIcms * AliquotaIcms / 100);
    } else {
        // Value-added tax inside the price; the national currency has no decimals.
        const Variant indice = BuscaValorTabela(QStringLiteral("orvex_mat.nota_entrada"), QStringLiteral("codigo_indice"),
                                                QStringLiteral("sequencial_nota_entrada"), QString(),
                                                SequencialNotaEntrada);
        const Variant moeda = RetornaConfiguracao(QStringLiteral("moeda_nacional"));
        // Zero decimals apply only when the invoice's index code equals the configured national
        // currency. A missing invoice row or a null setting keeps 2 decimals.
        const int decimais = (!VarIsNull(indice) && !VarIsNull(moeda) && VarToFloat(indice) == VarToFloat(moeda)) ? 0 : 2;
        BaseIcms = RoundHalfEven(BaseIcms, decimais);
        // Extracts the tax already inside the base: base / ((a + 100) / a) equals base * a / (100
        // + a). A base of 110.4 at 10 % rounds first to 110 with 0 decimals, giving tax 10 and
        // base 100. At 2 decimals, 50 gives 4.55 and leaves 45.45.
        ValorIcms = AliquotaIcms != 0 ? RoundHalfEven(BaseIcms / ((AliquotaIcms + 100) / AliquotaIcms), decimais) : 0;
        BaseIcms = BaseIcms - ValorIcms;
    }
    // Deferral scales the tax after both branches and is not rounded again, so 13.2 at 50 % gives
    // 6.6.
    ValorIcms = (1 - PercentualDiferido / 100) * ValorIcms;
}

// Compares the invoice totals with the stored amounts of every other item plus this item's new
// share. The difference is added only when this item has the highest valor_total. For example, two
// other items hold 0.33 each, this item computes 0.33 against a discount of 1, and it ends with
// 0.34.
void AjustaRateioDescontoItem(double& DescontoItem, double& DespesasItem, double ValorMercadoria, double DescontoNota,
                              double DespesasNota, double SequencialItemEntrada, double SequencialNotaEntrada) {
    auto q = NovaConsulta();
    // The windowed sum repeats the same totals on every row, so the first row of the result holds
    // both differences; nvl makes null stored amounts count as zero.
    q->SQL->Add(QStringLiteral("select nvl(:desconto_nota, 0) - (sum(nvl(i.desconto_nota, 0)) over () + :desconto_item) diferenca_desconto,"));
    q->SQL->Add(QStringLiteral("       nvl(:despesas_nota, 0) - (sum(nvl(i.despesas_acessorias, 0)) over () + :despesas_item) diferenca_despesas_acessorias"));
    q->SQL->Add(QStringLiteral("  from orvex_mat.nota_entrada n"));
    q->SQL->Add(QStringLiteral("  join orvex_mat.item_entrada i on i.sequencial_nota_entrada = n.sequencial_nota_entrada"));
    q->SQL->Add(QStringLiteral(" where n.sequencial_nota_entrada = :sequencial_nota_entrada"));
    // The current item is left out so that its stored amount is replaced by the share just
    // computed rather than counted twice.
    q->SQL->Add(QStringLiteral("   and i.sequencial_item_entrada <> :sequencial_item_entrada"));
    q->SQL->Add(QStringLiteral("   and (nvl(:desconto_nota, 0) > 0 or nvl(:despesas_nota, 0) > 0)"));
    q->SQL->Add(QStringLiteral(" order by i.valor_total desc"));
    q->ParamByName(QStringLiteral("desconto_nota"))->AsFloat = DescontoNota;
    q->ParamByName(QStringLiteral("despesas_nota"))->AsFloat = DespesasNota;
    q->ParamByName(QStringLiteral("desconto_item"))->AsFloat = DescontoItem;
    q->ParamByName(QStringLiteral("despesas_item"))->AsFloat = DespesasItem;
    q->ParamByName(QStringLiteral("sequencial_nota_entrada"))->AsFloat = SequencialNotaEntrada;
    q->ParamByName(QStringLiteral("sequencial_item_entrada"))->AsFloat = SequencialItemEntrada;
    q->Open();
    // No rows come back when the invoice has no other item or neither invoice amount is positive;
    // a single-item invoice therefore keeps its share unchanged.
    if (q->IsEmpty()) return;
    const double difDesconto = q->FieldByName(QStringLiteral("diferenca_desconto"))->GetAsFloat();
    const double difDespesas = q->FieldByName(QStringLiteral("diferenca_despesas_acessorias"))->GetAsFloat();
    if (difDesconto == 0 && difDespesas == 0) return;

    // This query includes the current item, because only the top item by valor_total may take the
    // remainder; among items with equal totals, the first row returned wins.
    auto maior = NovaConsulta();
    maior->SQL->Add(QStringLiteral("select sequencial_item_entrada from orvex_mat.item_entrada"));
    maior->SQL->Add(QStringLiteral(" where sequencial_nota_entrada = :sequencial_nota_entrada"));
    maior->SQL->Add(QStringLiteral(" order by valor_total desc"));
    maior->ParamByName(QStringLiteral("sequencial_nota_entrada"))->AsFloat = SequencialNotaEntrada;
    maior->Open();
    if (maior->IsEmpty()) return;
    if (maior->Fields[0]->GetAsFloat() == SequencialItemEntrada) {
        DescontoItem += difDesconto;
        DespesasItem += difDespesas;
    }
}

// Diferimento -1 asks for the flag stored for the tax situation code; any other value is the
// caller's own flag. An empty code with -1 keeps -1, which disables the edit.
void HabilitaCampoDiferimento(const QString& CodigoSituacaoTributaria, TWinControl* Edit, int Diferimento) {
    if (Diferimento == -1 && !CodigoSituacaoTributaria.isEmpty()) {
        const Variant v = BuscaValorTabela(QStringLiteral("Orvex_fis.Situacao_Tributaria"), QStringLiteral("diferimento"),
                                           QStringLiteral("codigo_situacao_tributaria"), QString(), CodigoSituacaoTributaria);
        // A code missing from the table yields null and fails here as a conversion error instead
        // of silently disabling the edit.
        if (VarIsNull(v)) throw EConvertError(QStringLiteral("Could not convert variant of type (Null) into type (Integer)"));
        Diferimento = int(VarToInt(v));
    }
    TField* campo = nullptr;
    // The grid-pack edit is tested first. A control of neither kind is still enabled and coloured,
    // but no field is cleared.
    auto* cx = dynamic_cast<TcxCustomEdit*>(Edit);
    if (cx) campo = cx->DataBinding.Field();
    else if (auto* dbEdit = dynamic_cast<TDBEdit*>(Edit)) campo = dbEdit->Field();
    const bool habilita = Diferimento == 1;
    Edit->Enabled = habilita;
    // Disabling writes 0 into the bound field, so a disabled deferral edit never keeps an amount;
    // enabling leaves the stored value untouched.
    if (!habilita && campo) campo->SetAsFloat(0);
    const TColor cor = habilita ? clWhite : clMenu;
    Edit->Color = cor;
    // The grid-pack edit paints from its own style, so the colour is set there as well as on the
    // control.
    if (cx) cx->Style.Color = cor;
    Edit->Changed();
}

namespace {

// The callers' list of codes: quoted texts or plain numbers, separated by commas.
std::vector<Variant> TiposDaLista(const QString& lista) {
    std::vector<Variant> tipos;
    int i = 0;
    const int n = int(lista.size());
    auto invalida = [&] { throw Exception(QStringLiteral("Lista de tipos de natureza inválida: ") + lista); };
    while (i < n) {
        while (i < n && lista[i].isSpace()) ++i;
        // Also rejects input that is blank or holds only spaces after the last comma.
        if (i >= n) invalida();
        if (lista[i] == QLatin1Char('\'')) {
            QString texto;
            ++i;
            for (;;) {
                if (i >= n) invalida();
                if (lista[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && lista[i + 1] == QLatin1Char('\'')) {
                        texto += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                texto += lista[i++];
            }
            tipos.emplace_back(texto);
        } else {
            int j = i;
            while (j < n && (lista[j].isDigit() || lista[j] == QLatin1Char('.') || lista[j] == QLatin1Char('-'))) ++j;
            bool ok = false;
            const double v = lista.mid(i, j - i).toDouble(&ok);
            if (!ok) invalida();
            tipos.emplace_back(v);
            i = j;
        }
        while (i < n && lista[i].isSpace()) ++i;
        if (i < n) {
            if (lista[i] != QLatin1Char(',')) invalida();
            ++i;
            if (i >= n) invalida();
        }
    }
    if (tipos.empty()) invalida();
    return tipos;
}

}  // namespace

// Each parsed code gets its own placeholder (:p_tipo1, :p_tipo2, …) and is bound by value, so the
// list text never becomes part of the statement. The decode picks operacao_st_dief_sem when
// ValorImposto is exactly 0. The result is Null when no row matches the code and the types.
Variant RetornaOperacaoStDief(const QString& TiposNatureza, double CodigoNaturezaOperacao, double ValorImposto) {
    const std::vector<Variant> tipos = TiposDaLista(TiposNatureza);
    QStringList marcadores;
    for (size_t i = 0; i < tipos.size(); ++i) marcadores << QStringLiteral(":p_tipo%1").arg(i + 1);
    auto q = NovaConsulta(QStringLiteral(" SELECT decode(:p_valorImposto, 0, o.operacao_st_dief_sem, o.operacao_st_dief) operacao_st_dief"
                                         " FROM orvex_mat.natureza_operacao o WHERE o.tipo_natureza in (") +
                          marcadores.join(QStringLiteral(", ")) + QStringLiteral(")") +
                          QStringLiteral(" AND o.codigo_natureza_operacao = :p_codigo_natureza"));
    q->ParamByName(QStringLiteral("p_valorImposto"))->AsFloat = ValorImposto;
    q->ParamByName(QStringLiteral("p_codigo_natureza"))->AsFloat = CodigoNaturezaOperacao;
    for (size_t i = 0; i < tipos.size(); ++i) {
        TParam* p = q->ParamByName(QStringLiteral("p_tipo%1").arg(i + 1));
        // Quoted codes are bound as text and numeric codes as floats, following the type
        // TiposDaLista gave each one.
        if (tipos[i].typeId() == QMetaType::QString) p->AsString = tipos[i].toString();
        else p->AsFloat = tipos[i].toDouble();
    }
    q->Open();
    if (q->IsEmpty()) return Null();
    return q->FieldByName(QStringLiteral("operacao_st_dief"))->GetAsVariant();
}

// Returns an empty string when everything matches. Length and check-digit failures are returned on
// their own, and with no issuer nothing further is compared. Copy positions are 1-based: state
// 1–2, year 3–4, month 5–6, document 7–20, model 21–22, series 23–25, number 26–34, check digit
// 44.
QString ValidaChaveAcesso(const QString& Chave, int CodigoEstado, const QString& CnpjCpfEmitente, TDateTime DataEmissao,
                          int Modelo, int Serie, int Numero, const QString& CnpjCpfAlternativo) {
    const QString quebra = QStringLiteral("\r\n");
    if (Chave.size() != 44) return QStringLiteral("Chave de Acesso deve possuir 44 dígitos") + quebra;
    if (Modulo11(Chave.left(43), 9, false) != Chave.mid(43, 1)) return QStringLiteral("Chave de Acesso Inválida!") + quebra;
    if (CnpjCpfEmitente.isEmpty()) return {};

    // StrToInt raises a conversion error on any non-digit in the compared part, rather than adding
    // a message.
    auto numero = [&](int posicao, int tamanho) { return int(StrToInt(Copy(Chave, posicao, tamanho))); };
    QString mensagens;
    auto anota = [&](const char* m) { mensagens += QString::fromUtf8(m) + quebra; };
    if (numero(1, 2) != CodigoEstado) anota("   Estado inválido");
    if (Copy(Chave, 5, 2) != FormatDateTime(QStringLiteral("mm"), DataEmissao)) anota("   Mês Inválido");
    if (Copy(Chave, 3, 2) != FormatDateTime(QStringLiteral("yy"), DataEmissao)) anota("   Ano Inválido");
    const QString documento = Copy(Chave, 7, 14);
    bool serieOk = false;
    const int serieChave = Copy(Chave, 23, 3).toInt(&serieOk);
    // Series 890 to 899 exempt the document from the CNPJ/CPF comparison.
    const bool serieFisco = serieOk && serieChave >= 890 && serieChave <= 899;
    // The document is flagged only when an alternative is given, the key differs from both padded
    // numbers, and the series is outside 890–899. An empty alternative therefore skips the check
    // entirely.
    if (documento != CompletaEsquerdaZeros(CnpjCpfEmitente, 14) && !CnpjCpfAlternativo.isEmpty() &&
        documento != CompletaEsquerdaZeros(CnpjCpfAlternativo, 14) && !serieFisco)
        anota("   CNPJ/CPF inválido");
    if (numero(21, 2) != Modelo) anota("   Modelo inválido");
    if (numero(23, 3) != Serie) anota("   Série inválida");
    if (numero(26, 9) != Numero) anota("   Número inválido");
    if (mensagens.isEmpty()) return {};
    return QStringLiteral("Divergencia entre Chave de Acesso e Informação Digitada na Nota: ") + quebra + mensagens +
           QStringLiteral("Por Favor Corrija a Informação e Tente Novamente!");
}

// A user with no employee row is refused, while a null permission counts as allowed through nvl(…,
// 1). Only 0 blocks: the warning is shown and Abort raises a silent exception to stop the caller.
void VerificaPermissaoManifestoCTe() {
    auto q = NovaConsulta(QStringLiteral("select nvl(cte_permitir_faturar, 1) cte_permitir_faturar from orvex_rh.funcionario"
                                         " where username = TRIM(User)"));
    q->Open();
    const int permitido = q->IsEmpty() ? 0 : q->Fields[0]->GetAsInteger();
    if (permitido != 0) return;
    MessageDlg(QStringLiteral("O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de Funcionário aba "
                              "\"Permissões\" sub-aba \"CTe\". Por Favor Verifique!"),
               mtWarning, {mbOK});
    Abort();
}
