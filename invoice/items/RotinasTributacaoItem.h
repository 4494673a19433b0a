#pragma once
// The item tax checks both item editors run: CFOP of an entry, PIS/COFINS
// credit base and type for a CFOP, and the ICMS, IPI and PIS/COFINS tax
// situations with the rate and value edits they unlock or clear.
#include <QString>

class TDBEdit;
class TDBText;
class TDBCheckBox;

bool validaCfopEntrada(double cfop);
bool validaBaseCreditoCfop(TDBText* label, double codigoBaseCredito, double cfop);
bool validaTipoCreditoCfop(TDBText* label, double codigoTipoCredito, double cfop);
bool validaCstIcms(const QString& cst, bool estrito, TDBEdit* aliquota, double a, const QString& categoria,
                   TDBCheckBox* check, TDBEdit* valor, double b);
bool validaCstIpi(const QString& cst, bool estrito, TDBEdit* aliquota, TDBCheckBox* check, TDBEdit* valor);
bool validaCstPisCofins(const QString& cst, bool estrito, TDBEdit* aliquotaPis, TDBCheckBox* check1,
                        TDBCheckBox* check2, TDBEdit* valorCofins, TDBEdit* aliquotaCofins, TDBEdit* valorPis);
bool validaCstPisCofinsPessoaFisica(const QString& cst, double codigoFornecedor);
