#pragma once
// Pure text and number routines the subsystems share: digits and padding for
// fixed-width printing, folding of accents for electronic documents, bank-slip
// and access-key check digits, typed amounts, SHA-1 and a reversible scrambler.
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

QString SoNumeros(const QString& texto);
QString RepeteCaractere(QChar c, int quantidade);
QString TrimTexto(const QString& texto);  // blanks only; tabs and line breaks stay
QString CompletaEsquerdaEspacos(const QString& texto, int largura);
QString CompletaEsquerdaZeros(const QString& texto, int largura);
QString TrocaCaractere(const QString& texto, QChar antigo, QChar novo);
QString RemoveTrecho(const QString& texto, int posicao, int quantidade);  // position from 1
QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo);
QString JuntaLinhas(const QString& texto);
QStringList SeparaTexto(const QString& texto, const QString& delimitadores);
QString RemoveCaracteresEspeciais(const QString& texto);
QString FormataNumero15(const QString& texto);
QString FormataCnpj(QString& texto);
QString RetornaNomeMes(int mes);

struct TDataHoraPartes {
    uint16_t Ano, Mes, Dia, Hora, Minuto, Segundo, Milissegundo;
};
TDataHoraPartes DecodificaDataHora(TDateTime valor);

double ConverteValor(const QString& texto, double padrao);
double TruncaDecimais(int decimais, double valor);  // halves to even
Variant NvlVariant(const Variant& valor, const Variant& padrao);
Variant IifCondicao(const Variant& condicao, const Variant& seVerdadeiro, const Variant& seFalso);

bool ValidaCodigoBarras(const QString& codigo);
bool ValidaLinhaDigitavel(const QString& linha);
int DigitoModulo10ou11(const QString& digitos, int modulo);
QString Modulo11(const QString& digitos, int pesoMaximo, bool retornaResto);
QString DigitoModulo11Pesos2a7(const QString& numero);

using TSHA1Digest = std::array<uint8_t, 20>;
TSHA1Digest CalculaSHA1(const QString& texto);
QString SHA1ParaHex(const TSHA1Digest& digest);
QString CodificaRadix64(const QString& texto);

// The fixed part of the scrambler's key. Stored data of an installation can
// only be read back with the suffix it was written with, so it is a setting
// whose default is the value the module has always used.
QString CifraTextoSufixoPadrao();
void DefineCifraTextoSufixo(const QString& sufixo);  // empty restores the default
QString CifraTexto(const QString& modo, const QString& texto, const QString& chave);
