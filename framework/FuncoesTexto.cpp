/*
 * Text helpers used across the framework: padding, trimming, splitting, replacing and accent
 * stripping, check digits for access keys, bank bar codes and typed lines, a SHA-1 digest with hex
 * output, a radix-64 encoder and a reversible hex cipher. Positions given to callers are 1-based,
 * as in RemoveTrecho. Digito throws on any non-digit, so Modulo11 and the bar-code checks reject
 * letters, while DigitoModulo10ou11 skips them. The only shared state is the cipher suffix:
 * DefineCifraTextoSufixo stores it process-wide, and every later CifraTexto call reads it.
 */
#include "framework/FuncoesTexto.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Money.h"
#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>

namespace {

// The original conversion of one character to an integer: anything but a
// digit is a conversion error.
int Digito(QChar c) {
    if (c < '0' || c > '9') throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(c));
    return c.unicode() - '0';
}

QString CompletaEsquerda(const QString& texto, int largura, QChar pad) {
    const int faltam = largura - int(texto.size());
    // Text at or over the width gets no padding and is never cut.
    return RepeteCaractere(pad, faltam) + TrimTexto(texto);
}

// Built once on first use as a function-local static. Each listed character maps to one plain
// letter, digit or space; quotes become spaces, and characters not listed pass through unchanged.
const QHash<QChar, QChar>& TabelaEspeciais() {
    static const QHash<QChar, QChar> tabela = [] {
        QHash<QChar, QChar> t;
        auto map = [&t](const char16_t* chars, QChar to) {
            for (const char16_t* p = chars; *p; ++p) t.insert(QChar(*p), to);
        };
        map(u"\"'\u00A9£¤¬±¶¼½¾¿Þ÷þ”†‡", ' ');
        map(u"ÀÁÂÃÄÅÆ", 'A');
        map(u"¦ªàáâãäåæ", 'a');
        map(u"Ç", 'C');
        map(u"¢ç", 'c');
        map(u"ÈÉÊË", 'E');
        map(u"èéêë", 'e');
        map(u"¡ÌÍÎÏ", 'I');
        map(u"ìíîï", 'i');
        map(u"Ð", 'D');
        map(u"Ñ", 'N');
        map(u"ñ", 'n');
        map(u"ÒÓÔÕÖØ", 'O');
        map(u"§°ºòóôõöø", 'o');
        map(u"ÙÚÛ", 'U');
        map(u"µùúû", 'u');
        map(u"ÝŸ", 'Y');
        map(u"¥ýÿ", 'y');
        map(u"ß", 'b');
        map(u"²", '2');
        map(u"³", '3');
        map(u"Œ", 'R');
        map(u"œŠ", 'S');
        map(u"Ž", 'Z');
        map(u"ž", 'z');
        map(u"ƒ", 'f');
        return t;
    }();
    return tabela;
}

// Empty until DefineCifraTextoSufixo sets it; CifraTexto then falls back to the default suffix.
QString& SufixoCifra() {
    static QString sufixo;
    return sufixo;
}

}  // namespace

QString SoNumeros(const QString& texto) {
    QString out;
    for (QChar c : texto)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

// A zero or negative count gives an empty string instead of failing.
QString RepeteCaractere(QChar c, int quantidade) { return quantidade <= 0 ? QString() : QString(quantidade, c); }

// Only the space character is trimmed; tabs and line breaks stay.
QString TrimTexto(const QString& texto) {
    int fim = int(texto.size());
    while (fim > 0 && texto[fim - 1] == ' ') --fim;
    int inicio = 0;
    while (inicio < fim && texto[inicio] == ' ') ++inicio;
    return texto.mid(inicio, fim - inicio);
}

QString CompletaEsquerdaEspacos(const QString& texto, int largura) { return CompletaEsquerda(texto, largura, ' '); }
QString CompletaEsquerdaZeros(const QString& texto, int largura) { return CompletaEsquerda(texto, largura, '0'); }

QString TrocaCaractere(const QString& texto, QChar antigo, QChar novo) {
    QString out = texto;
    out.replace(antigo, novo);
    return out;
}

// posicao is 1-based; out-of-range positions and non-positive counts return the text unchanged.
QString RemoveTrecho(const QString& texto, int posicao, int quantidade) {
    if (posicao < 1 || posicao > texto.size() || quantidade <= 0) return texto;
    QString out = texto;
    out.remove(posicao - 1, quantidade);
    return out;
}

QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo) {
    // An empty pattern would match at every position without advancing, so the text is returned as
    // is.
    if (antigo.isEmpty()) return texto;
    QString out;
    int i = 0;
    for (;;) {
        int j = texto.indexOf(antigo, i, Qt::CaseSensitive);
        if (j < 0) break;
        out += texto.mid(i, j - i);
        out += novo;
        // Matching resumes after the replaced text, so matches never overlap: "aaa" with "aa" →
        // "b" gives "ba".
        i = j + int(antigo.size());
    }
    out += texto.mid(i);
    return out;
}

QString JuntaLinhas(const QString& texto) {
    QString out;
    const QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Each line is trimmed and followed by one space; an empty line therefore leaves two spaces
    // between its neighbours.
    for (const QString& l : linhas) out += l.trimmed() + ' ';
    return out.trimmed();
}

QStringList SeparaTexto(const QString& texto, const QString& delimitadores) {
    if (texto.isEmpty()) return {};
    QString linha = texto;
    // Line breaks are removed, not treated as delimiters, so the text on either side of a break
    // joins.
    linha.remove(QStringLiteral("\r\n"));
    linha.remove('\r');
    linha.remove('\n');
    QStringList partes;
    QString atual;
    for (QChar c : linha) {
        if (delimitadores.contains(c)) {
            // Neighbouring delimiters produce empty parts: "a,,b" gives a, an empty part and b,
            // and a trailing delimiter adds a final empty part.
            partes << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    partes << atual;
    return partes;
}

QString RemoveCaracteresEspeciais(const QString& texto) {
    const auto& t = TabelaEspeciais();
    QString out = texto;
    for (QChar& c : out) {
        auto it = t.constFind(c);
        if (it != t.constEnd()) c = *it;
    }
    return out;
}

// Digits padded as a number: leading zeros go, then the pattern's zeros come
// back. Done on the digits themselves, so long numbers keep every digit.
static QString DigitosComoNumero(const QString& texto, int largura) {
    QString d = SoNumeros(texto);
    if (d.isEmpty()) throw EConvertError(QStringLiteral("'' is not a valid floating point value"));
    int i = 0;
    while (i < d.size() - 1 && d[i] == '0') ++i;
    d = d.mid(i);
    if (d == QLatin1String("0")) d.clear();
    return RepeteCaractere('0', largura - int(d.size())) + d;
}

QString FormataNumero15(const QString& texto) {
    // Text without digits gives fifteen zeros here instead of the conversion error
    // DigitosComoNumero would raise.
    if (SoNumeros(texto).isEmpty()) return QStringLiteral("000000000000000");
    return DigitosComoNumero(texto, 15);
}

// Writes the formatted value back into its argument as well as returning it: "11222333000181"
// becomes "11.222.333/0001-81".
QString FormataCnpj(QString& texto) {
    const QString d = DigitosComoNumero(texto, 14);
    const QString r = d.mid(0, 2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' + d.mid(12);
    texto = r;
    return r;
}

QString RetornaNomeMes(int mes) {
    static const char16_t* nomes[] = {u"Janeiro", u"Fevereiro", u"Março",    u"Abril",   u"Maio",     u"Junho",
                                      u"Julho",   u"Agosto",    u"Setembro", u"Outubro", u"Novembro", u"Dezembro"};
    if (mes < 1 || mes > 12) throw Exception(QStringLiteral("Mês inválido: %1").arg(mes));
    return QString::fromUtf16(nomes[mes - 1]);
}

TDataHoraPartes DecodificaDataHora(TDateTime valor) {
    int a, m, d, h, n, s, z;
    DecodeDate(valor, a, m, d);
    DecodeTime(valor, h, n, s, z);
    return {uint16_t(a), uint16_t(m), uint16_t(d), uint16_t(h), uint16_t(n), uint16_t(s), uint16_t(z)};
}

double ConverteValor(const QString& texto, double padrao) {
    QString t = texto;
    if (FormatSettings().DecimalSeparator == ',') t.remove('.');
    else t.clear();
    double v;
    return TryStrToFloat(t, v) ? v : padrao;
}

// Rounds half-even to the given number of decimals rather than cutting digits; note that decimals
// come first in the argument list.
double TruncaDecimais(int decimais, double valor) { return RoundHalfEven(valor, decimais); }

Variant NvlVariant(const Variant& valor, const Variant& padrao) { return VarIsNull(valor) ? padrao : valor; }

Variant IifCondicao(const Variant& condicao, const Variant& seVerdadeiro, const Variant& seFalso) {
    return VarToBool(condicao) ? seVerdadeiro : seFalso;
}

// Checks the 44-digit bank bar code, whose check digit is at index 4. Weights run 2 to 9 from the
// rightmost digit, skipping index 4, and a remainder of 0, 1 or 10 requires a check digit of 1.
bool ValidaCodigoBarras(const QString& codigo) {
    int soma = 0;
    int peso = 2;
    for (int i = 43; i >= 0; --i) {
        if (i == 4) continue;
        soma += Digito(codigo[i]) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    const int dv = (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
    return Digito(codigo[4]) == dv;
}

bool ValidaLinhaDigitavel(const QString& linha) {
    // Fields as (first digit index, count, check digit index), 0-based.
    const int campos[3][3] = {{0, 9, 9}, {10, 10, 20}, {21, 10, 31}};
    for (const auto& c : campos) {
        int soma = 0;
        int peso = 2;
        for (int i = c[0] + c[1] - 1; i >= c[0]; --i) {
            int p = Digito(linha[i]) * peso;
            // A product over 9 counts as the sum of its digits: 7 × 2 = 14 adds 1 + 4 = 5.
            if (p > 9) p = p / 10 + p % 10;
            soma += p;
            peso = peso == 2 ? 1 : 2;
        }
        // The check digit is the distance to the next multiple of ten: a sum of 23 gives 7, and a
        // sum of 30 gives 0.
        const int dv = soma % 10 == 0 ? 0 : (soma / 10 + 1) * 10 - soma;
        if (Digito(linha[c[2]]) != dv) return false;
    }
    return true;
}

int DigitoModulo10ou11(const QString& digitos, int modulo) {
    int total = 0;
    int peso = 2;
    for (int i = int(digitos.size()) - 1; i >= 0; --i) {
        const QChar c = digitos[i];
        // Unlike Digito, non-digits such as dots or dashes are skipped and do not shift the
        // weights.
        if (c < '0' || c > '9') continue;
        const int produto = (c.unicode() - '0') * peso;
        if (modulo == 10) {
            total += produto / 10 + produto % 10;
            peso = peso == 2 ? 1 : 2;
        } else {
            total += produto;
            peso = peso == 9 ? 2 : peso + 1;
        }
    }
    // Any modulo other than 10 or 11 yields 0.
    if (modulo != 10 && modulo != 11) return 0;
    const int r = total < 1 ? 0 : total % modulo;
    if (r == 0) return 0;
    if (modulo == 10) return 10 - r;
    // In modulo 11, remainders 0 and 1 both give check digit 0.
    return r == 1 ? 0 : 11 - r;
}

// Weights climb from 2 up to pesoMaximo from the right and then restart, so the access key uses 2
// to 9. With retornaResto set, the raw remainder is returned instead of the digit.
QString Modulo11(const QString& digitos, int pesoMaximo, bool retornaResto) {
    int soma = 0;
    int peso = 2;
    for (int i = int(digitos.size()) - 1; i >= 0; --i) {
        soma += Digito(digitos[i]) * peso;
        peso = peso >= pesoMaximo ? 2 : peso + 1;
    }
    const int r = soma % 11;
    if (retornaResto) return QString::number(r);
    return QString::number(r > 1 ? 11 - r : 0);
}

QString DigitoModulo11Pesos2a7(const QString& numero) {
    // Shorter numbers are zero-padded to 7 digits so that the fixed weight table lines up from the
    // left.
    const QString n = CompletaEsquerdaZeros(numero, 7);
    static const int pesos[7] = {2, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 7 && i < n.size(); ++i) soma += Digito(n[i]) * pesos[i];
    const int r = soma % 11;
    return QString::number(r <= 1 ? 0 : 11 - r);
}

TSHA1Digest CalculaSHA1(const QString& texto) {
    QByteArray bytes;
    bytes.reserve(texto.size());
    // Only the low byte of each character is hashed, so characters above 255 hash the same as
    // their low byte.
    for (QChar c : texto) bytes.append(char(c.unicode() & 0xFF));
    const QByteArray h = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    TSHA1Digest d{};
    for (int i = 0; i < 20; ++i) d[size_t(i)] = uint8_t(h[i]);
    return d;
}

QString SHA1ParaHex(const TSHA1Digest& digest) {
    static const char* hex = "0123456789abcdef";
    QString out;
    for (uint8_t b : digest) {
        out += QLatin1Char(hex[b >> 4]);
        out += QLatin1Char(hex[b & 15]);
    }
    return out;
}

// Packs the low 8 bits of each character into 6-bit symbols from an alphabet that starts with
// digits, and adds no padding. Leftover bits are shifted left into one last symbol: "A" gives
// "GG".
QString CodificaRadix64(const QString& texto) {
    static const char* alfabeto = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";
    QString out;
    uint32_t acumulado = 0;
    int bits = 0;
    for (QChar c : texto) {
        acumulado = (acumulado << 8) | (c.unicode() & 0xFF);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += QLatin1Char(alfabeto[(acumulado >> bits) & 63]);
        }
        acumulado &= (1u << bits) - 1;
    }
    if (bits > 0) out += QLatin1Char(alfabeto[(acumulado << (6 - bits)) & 63]);
    return out;
}

QString CifraTextoSufixoPadrao() { return QStringLiteral("Qv7#Lm2$Rx9!Tp4&Hs6*Wd1@Kf8^Zb3%Nc5+Gj0=Yq~Ue?A"); }

void DefineCifraTextoSufixo(const QString& sufixo) { SufixoCifra() = sufixo; }

// "E" starts with a random byte written as two hex digits. Each character then becomes ((previous
// byte + code) mod 255) XOR the next key character, so the same text encrypts differently each
// time. "D" reverses this from the first byte. The key cycles over chave plus the suffix, which is
// never empty because of the default, and any other mode returns an empty string.
QString CifraTexto(const QString& modo, const QString& texto, const QString& chave) {
    const QString sufixo = SufixoCifra().isEmpty() ? CifraTextoSufixoPadrao() : SufixoCifra();
    const QString k = chave + sufixo;
    const int n = int(k.size());
    int p = 0;
    auto proximaChave = [&]() {
        p = p % n + 1;
        return int(k[p - 1].unicode());
    };
    auto hex2 = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); };
    if (modo == QLatin1String("E")) {
        int b = int(QRandomGenerator::global()->bounded(256));
        QString out = hex2(b);
        for (QChar c : texto) {
            b = ((b + c.unicode()) % 255) ^ proximaChave();
            out += hex2(b);
        }
        return out;
    }
    if (modo == QLatin1String("D")) {
        auto lePar = [&](int i) {
            bool ok = false;
            const int v = texto.mid(i, 2).toInt(&ok, 16);
            if (!ok || texto.mid(i, 2).size() != 2)
                throw EConvertError(QStringLiteral("'$%1' is not a valid integer value").arg(texto.mid(i, 2)));
            return v;
        };
        int b = lePar(0);
        QString out;
        for (int i = 2; i + 1 < texto.size() + 1 && i < texto.size(); i += 2) {
            const int c = lePar(i);
            const int d = c ^ proximaChave();
            // Undoes the mod-255 addition: when d is not above b, the sum had wrapped, so 255 is
            // added back.
            out += QChar(b < d ? d - b : d - b + 255);
            b = c;
        }
        return out;
    }
    return QString();
}
