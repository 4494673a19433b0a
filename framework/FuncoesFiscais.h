#pragma once
// Fiscal calculations and checks the item editors, header editors and import
// forms share. Amounts are doubles in the invoice's currency; percentages are
// plain numbers (12 means 12 %). Switch arguments turn on only with exactly 1.
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"
#include <QString>

class TWinControl;

void CalculaIcmsItem(double& AliquotaIcms, double& ReducaoBase, double& BaseIcms, double DescontoNota,
                     double ValorMercadoria, double TotalMercadoriasNota, double DespesasNota, double Frete,
                     double IpiNaBase, double TipoTributacao, double AjustaResiduos, double& DescontoItem,
                     double& DespesasItem, double& ValorIcms, double RecalculaBase, double CalculaValor,
                     double SequencialNotaEntrada, double SequencialItemEntrada, double DescontoForaBase,
                     double TransferenciaCst090, double PercentualDiferido);

void AjustaRateioDescontoItem(double& DescontoItem, double& DespesasItem, double ValorMercadoria, double DescontoNota,
                              double DespesasNota, double SequencialItemEntrada, double SequencialNotaEntrada);

// The deferral edit (a data edit or a grid-pack edit bound to its field).
void HabilitaCampoDiferimento(const QString& CodigoSituacaoTributaria, TWinControl* Edit, int Diferimento);

// TiposNatureza: the callers' list of quoted codes ("'DE','FE'"); each code
// travels as a bound value.
Variant RetornaOperacaoStDief(const QString& TiposNatureza, double CodigoNaturezaOperacao, double ValorImposto);

QString ValidaChaveAcesso(const QString& Chave, int CodigoEstado, const QString& CnpjCpfEmitente, TDateTime DataEmissao,
                          int Modelo, int Serie, int Numero, const QString& CnpjCpfAlternativo);

void VerificaPermissaoManifestoCTe();
