/*
 * Validates the tax fields of an invoice item against the fiscal tables and adjusts the bound
 * edits to match. Each public check opens its own lookup through NovaConsulta. On most failures it
 * shows a dialog and returns false, so the caller can stop the save. The CST checks also free or
 * lock the rate and value edits, and zero them when the situation carries no tax. The local
 * helpers handle a TDBEdit whether or not it is bound to a field, and put the field's dataset into
 * edit before writing. The two credit-by-CFOP checks share one helper that fills a description
 * label from the lookup.
 */
#include "invoice/items/RotinasTributacaoItem.h"
#include "framework/FuncoesBanco.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Forms.h"

namespace {

// Every error here goes through this OK-only error dialog.
void Erro(const QString& texto) { MessageDlg(texto, mtError, {mbOK}); }

// Empty (Null or blank text) or not above zero.
bool VazioOuNaoPositivo(TDBEdit* edit) {
    if (!edit) return true;
    TField* f = edit->Field();
    if (f) return f->IsNull() || f->GetAsString().trimmed().isEmpty() || f->GetAsFloat() <= 0;
    const QString t = edit->Text().trimmed();
    return t.isEmpty() || StrToFloatDef(t, 0) <= 0;
}

// A field can be written only while its dataset is in edit or insert, so a browsing dataset is put
// into edit first. An unbound edit just gets the text "0".
void Zera(TDBEdit* edit) {
    if (!edit) return;
    if (TField* f = edit->Field()) {
        TDataSet* ds = f->GetDataSet();
        if (ds && ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
        f->AsFloat = 0;
    } else {
        edit->Text = QStringLiteral("0");
    }
}

// Locked edits take the menu colour and free ones the window colour, so the lock is visible.
void Libera(TDBEdit* edit, bool livre) {
    if (!edit) return;
    edit->Enabled = livre;
    edit->Color = livre ? clWindow : clMenu;
}

// Runs the given lookup with CODIGO and CFOP bound. If a row is found, the label's field gets its
// DESCRICAO and the check passes. If not, the field is blanked and the message gets the CFOP
// appended, e.g. CFOP 1102 gives "...CFOP 1102! ".
bool ValidaCreditoCfop(TDBText* label, double codigo, double cfop, const QString& sql, const QString& mensagem) {
    auto q = NovaConsulta(sql);
    q->ParamByName(QStringLiteral("CODIGO"))->AsFloat = codigo;
    q->ParamByName(QStringLiteral("CFOP"))->AsFloat = cfop;
    q->Open();
    TField* campo = label ? label->Field() : nullptr;
    if (campo) {
        TDataSet* ds = campo->GetDataSet();
        // The dataset goes into edit before either branch writes the label's field.
        if (ds && ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
    }
    if (!q->IsEmpty()) {
        if (campo) campo->AsString = q->FieldByName(QStringLiteral("DESCRICAO"))->GetAsString();
        return true;
    }
    if (campo) campo->AsString = QString();
    Erro(mensagem + FloatToStr(cfop) + QStringLiteral("! "));
    return false;
}

}  // namespace

// A CFOP passes only when it exists in natureza_operacao and its operacao is 'E'. A missing one
// and a non-entry one each get their own message.
bool validaCfopEntrada(double cfop) {
    auto q = NovaConsulta(QStringLiteral("select codigo_natureza_operacao, operacao from orvex_mat.natureza_operacao "
                                         "where codigo_natureza_operacao = :cfop"));
    q->ParamByName(QStringLiteral("cfop"))->AsFloat = cfop;
    q->Open();
    if (q->IsEmpty()) {
        Erro(QStringLiteral("É necessário informar um CFOP válido! Por favor verifique!"));
        return false;
    }
    if (q->FieldByName(QStringLiteral("operacao"))->GetAsString() != QLatin1String("E")) {
        Erro(QStringLiteral("O CFOP informado não é de Entrada! Por favor, verifique! "));
        return false;
    }
    return true;
}

// The base-of-credit code must be linked to the CFOP through base_credito_cfop.
bool validaBaseCreditoCfop(TDBText* label, double codigoBaseCredito, double cfop) {
    return ValidaCreditoCfop(label, codigoBaseCredito, cfop,
                             QStringLiteral("select b.descricao from orvex_fis.base_credito_pis_cofins b "
                                            "join orvex_fis.base_credito_cfop c on c.codigo_base_credito = b.codigo_base_credito "
                                            "where b.codigo_base_credito = :CODIGO and c.codigo_natureza_operacao = :CFOP"),
                             QStringLiteral("Base de Crédito não permitido para o CFOP "));
}

// Same rule as the base check, through tipo_credito_cfop for the credit type.
bool validaTipoCreditoCfop(TDBText* label, double codigoTipoCredito, double cfop) {
    return ValidaCreditoCfop(label, codigoTipoCredito, cfop,
                             QStringLiteral("select t.descricao from orvex_fis.tipo_credito_pis_cofins t "
                                            "join orvex_fis.tipo_credito_cfop c on c.codigo_tipo_credito = t.codigo_tipo_credito "
                                            "where t.codigo_tipo_credito = :CODIGO and c.codigo_natureza_operacao = :CFOP"),
                             QStringLiteral("Tipo de Crédito não permitido para o CFOP "));
}

// Reads the CST's tax type and deferral flag. The category's RESSARCIMENTO_ST is looked up only
// when categoria is not blank.
bool validaCstIcms(const QString& cst, bool estrito, TDBEdit* aliquota, double a, const QString& categoria,
                   TDBCheckBox*, TDBEdit* valor, double) {
    auto q = NovaConsulta(QStringLiteral("select codigo_tipo_tributacao, diferimento from orvex_fis.situacao_tributaria "
                                         "where codigo_situacao_tributaria = :cst"));
    q->ParamByName(QStringLiteral("cst"))->AsString = cst;
    q->Open();
    if (q->IsEmpty()) {
        Erro(QStringLiteral("Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!"));
        return false;
    }
    const int tipo = q->FieldByName(QStringLiteral("codigo_tipo_tributacao"))->GetAsInteger();
    const bool diferimento = q->FieldByName(QStringLiteral("diferimento"))->GetAsInteger() == 1;
    const Variant ressarcimento =
        categoria.trimmed().isEmpty()
            ? Variant()
            : BuscaValorTabela(QStringLiteral("ORVEX_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("RESSARCIMENTO_ST"),
                               QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QString(), categoria);
    // Only in strict mode, for tax type 1 and a category without ressarcimento: the rate must be
    // positive, and, unless the CST is deferred, so must the value. Only the first failing message
    // is shown.
    if (ressarcimento.toInt() == 0 && estrito && tipo == 1) {
        if (VazioOuNaoPositivo(aliquota))
            Erro(QStringLiteral("A alíquota de ICMS deve ser maior que zero. Por favor verifique!"));
        else if (!diferimento && VazioOuNaoPositivo(valor))
            Erro(QStringLiteral("O valor de ICMS deve ser maior que zero. Por favor verifique!"));
    }
    // For a type other than 1, with a CST other than "090" and a zero a, the rate edit is locked
    // and both rate and value are zeroed. For example, type 2 with a = 0 ends locked at 0. Every
    // other case frees the rate.
    if (tipo != 1 && cst != QLatin1String("090") && a == 0) {
        Libera(aliquota, false);
        Zera(aliquota);
        Zera(valor);
    } else {
        Libera(aliquota, true);
    }
    return true;
}

// The IPI CST must exist and be of entry operations. In strict mode, type 1 without the zero-rate
// flag needs a positive rate, then a positive value. On success the rate edit is always freed.
bool validaCstIpi(const QString& cst, bool estrito, TDBEdit* aliquota, TDBCheckBox*, TDBEdit* valor) {
    auto q = NovaConsulta(QStringLiteral("select operacao, codigo_tipo_tributacao, tributado_aliquota_zero "
                                         "from orvex_fis.situacao_tributaria_ipi where codigo_situacao_tributaria = :cst"));
    q->ParamByName(QStringLiteral("cst"))->AsString = cst;
    q->Open();
    if (q->IsEmpty()) {
        Erro(QStringLiteral("Código Situação Tributária de IPI não cadastrado. Por Favor verifique!"));
        return false;
    }
    if (q->FieldByName(QStringLiteral("operacao"))->GetAsString() != QLatin1String("E")) {
        Erro(QStringLiteral("Código Situação Tributária de IPI informado não é de operações de entrada. Por Favor verifique!"));
        return false;
    }
    const int tipo = q->FieldByName(QStringLiteral("codigo_tipo_tributacao"))->GetAsInteger();
    const bool zero = q->FieldByName(QStringLiteral("tributado_aliquota_zero"))->GetAsInteger() == 1;
    if (estrito && tipo == 1 && !zero) {
        if (VazioOuNaoPositivo(aliquota)) {
            Erro(QStringLiteral("A alíquota de IPI deve ser maior que zero. Por favor verifique!"));
            return false;
        }
        if (VazioOuNaoPositivo(valor)) {
            Erro(QStringLiteral("O valor de IPI deve ser maior que zero. Por favor verifique!"));
            return false;
        }
    }
    Libera(aliquota, true);
    return true;
}

// The edits arrive as PIS rate, two check boxes, COFINS value, COFINS rate, PIS value. The array
// below puts them into rate/value pairs.
bool validaCstPisCofins(const QString& cst, bool estrito, TDBEdit* aliquotaPis, TDBCheckBox*, TDBCheckBox*,
                        TDBEdit* valorCofins, TDBEdit* aliquotaCofins, TDBEdit* valorPis) {
    auto q = NovaConsulta(QStringLiteral("select operacao, codigo_tipo_tributacao, tributado_aliquota_zero "
                                         "from orvex_fis.situacao_tributaria_pis_cofins where codigo_situacao_tributaria = :cst"));
    q->ParamByName(QStringLiteral("cst"))->AsString = cst;
    q->Open();
    if (q->IsEmpty()) {
        Erro(QStringLiteral("Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!"));
        return false;
    }
    if (q->FieldByName(QStringLiteral("operacao"))->GetAsString() != QLatin1String("E")) {
        Erro(QStringLiteral("Código Situação Tributária de PIS/Cofins informado não é de operações de entrada. Por Favor "
                            "verifique!"));
        return false;
    }
    const int tipo = q->FieldByName(QStringLiteral("codigo_tipo_tributacao"))->GetAsInteger();
    const bool zero = q->FieldByName(QStringLiteral("tributado_aliquota_zero"))->GetAsInteger() == 1;
    // Strict type 1 without the zero-rate flag needs both rates positive, then both values.
    if (estrito && tipo == 1 && !zero) {
        if (VazioOuNaoPositivo(aliquotaPis) || VazioOuNaoPositivo(aliquotaCofins)) {
            Erro(QStringLiteral("A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!"));
            return false;
        }
        if (VazioOuNaoPositivo(valorPis) || VazioOuNaoPositivo(valorCofins)) {
            Erro(QStringLiteral("O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!"));
            return false;
        }
    }
    TDBEdit* edits[] = {aliquotaPis, valorPis, aliquotaCofins, valorCofins};
    // Type 2 or the zero-rate flag locks and zeroes all four edits. Types 1 and 3 free them.
    if (tipo == 2 || zero) {
        for (TDBEdit* e : edits) {
            Libera(e, false);
            Zera(e);
        }
        return true;
    }
    if (tipo == 1 || tipo == 3) {
        for (TDBEdit* e : edits) Libera(e, true);
        return true;
    }
    return false;
}

// Joins the supplier's entity with the CST row. The check refuses only when both exist, the entity
// type is 'F' and the CST does not permit natural persons. An unknown supplier or CST returns no
// row and passes.
bool validaCstPisCofinsPessoaFisica(const QString& cst, double codigoFornecedor) {
    auto q = NovaConsulta(QStringLiteral("select e.tipo_entidade, s.permite_pessoa_fisica "
                                         "from orvex_mat.fornecedor f "
                                         "join orvex_ven.entidade e on e.id_entidade = f.id_entidade "
                                         "join orvex_fis.situacao_tributaria_pis_cofins s on s.codigo_situacao_tributaria = :cst "
                                         "where f.codigo_fornecedor = :fornecedor"));
    q->ParamByName(QStringLiteral("cst"))->AsString = cst;
    q->ParamByName(QStringLiteral("fornecedor"))->AsFloat = codigoFornecedor;
    q->Open();
    if (!q->IsEmpty() && q->FieldByName(QStringLiteral("tipo_entidade"))->GetAsString() == QLatin1String("F") &&
        q->FieldByName(QStringLiteral("permite_pessoa_fisica"))->GetAsInteger() == 0) {
        // Shown as a warning box through Application rather than the error dialog used by the
        // other checks.
        Application->MessageBox(QStringLiteral("Situação Tributária ") + cst +
                                    QStringLiteral(" de Pis/Cofins não permitida para pessoa física!") + QStringLiteral("\r") +
                                    QStringLiteral("Verifique o parâmetro \"Permite Lançamento para Pessoa Fisica\" no "
                                                   "cadastro de Situação Tributária de Pis/Cofins."),
                                QStringLiteral("..:: Atenção ::.."), MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}
