/*
 * Tests that pin the shared text and number routines: padding and trimming, replace and split,
 * accent folding, number and CNPJ masks, amount parsing under the decimal separator setting,
 * bank-slip and modulo check digits, SHA-1 of two well-known inputs, and the scrambler's round
 * trip. Most cases compare literal results; a few expect EConvertError. The scrambler test changes
 * a process-wide suffix and puts the default back before it ends, so later tests see the default.
 */
#include "framework/FuncoesTexto.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include <gtest/gtest.h>

TEST(FuncoesTexto, PaddingAndTrimming) {
    EXPECT_EQ(TrimTexto("   ab  "), "ab");
    // Unchanged: the text starts with a tab and ends with a line break, so there is no outer blank
    // to remove.
    EXPECT_EQ(TrimTexto("\tab \n"), "\tab \n");
    EXPECT_EQ(CompletaEsquerdaZeros("123", 7), "0000123");
    // Text longer than the width comes back whole and is never cut.
    EXPECT_EQ(CompletaEsquerdaZeros("12345678", 7), "12345678");
    // the pad counts the untrimmed length, so blanks around shorten the result
    EXPECT_EQ(CompletaEsquerdaEspacos(" 12 ", 6), "  12");
    EXPECT_EQ(RepeteCaractere('x', 0), "");
    // Letters are dropped along with punctuation.
    EXPECT_EQ(SoNumeros("12.345/678-9a"), "123456789");
    // Position 2 with count 3 removes "bcd".
    EXPECT_EQ(RemoveTrecho("abcdef", 2, 3), "aef");
}

TEST(FuncoesTexto, ReplaceAndSplit) {
    EXPECT_EQ(SubstituiTexto("aaa", "a", "aa"), "aaaaaa");  // inserted text is not rescanned
    // An empty pattern leaves the text as it was.
    EXPECT_EQ(SubstituiTexto("abc", "", "x"), "abc");
    // Matching is case-sensitive, so only the lowercase word is replaced.
    EXPECT_EQ(SubstituiTexto("Abc abc", "abc", "x"), "Abc x");
    // Each line is trimmed and the lines are joined by single blanks.
    EXPECT_EQ(JuntaLinhas("  um \r\n dois\nTres  "), "um dois Tres");
    EXPECT_EQ(SeparaTexto("a;b\r\n;;c", ";"), (QStringList{"a", "b", "", "c"}));
    // Empty input gives an empty list, not one empty element.
    EXPECT_TRUE(SeparaTexto("", ";").isEmpty());
}

TEST(FuncoesTexto, FoldsAccentsButKeepsUnlisted) {
    // Only mapped characters fold; Ü, ð and × have no mapping and stay, and both quote marks
    // become blanks.
    EXPECT_EQ(RemoveCaracteresEspeciais(QString::fromUtf8("Ação Ü ð × \"x'")),
              QString::fromUtf8("Acao Ü ð ×  x "));
    EXPECT_EQ(RemoveCaracteresEspeciais(QString::fromUtf8("ßŒœŠžƒ²³")), "bRSSzf23");
}

TEST(FuncoesTexto, NumbersAndCnpj) {
    // Text without digits gives fifteen zeros.
    EXPECT_EQ(FormataNumero15("abc"), "000000000000000");
    // Non-digits are removed first, then the digits are padded with zeros to 15.
    EXPECT_EQ(FormataNumero15("0012-3"), "000000000000123");
    EXPECT_EQ(FormataNumero15("12345678901234567"), "12345678901234567");
    // FormataCnpj takes its argument by reference and writes the masked text back into it, as the
    // next check shows.
    QString cnpj = "1.234.567/0001-8";
    // The 12 digits are padded with zeros to 14 and then masked.
    EXPECT_EQ(FormataCnpj(cnpj), "00.123.456/7000-18");
    EXPECT_EQ(cnpj, "00.123.456/7000-18");
    QString vazio = "--";
    // Text with no digits raises instead of giving a zero CNPJ.
    EXPECT_THROW(FormataCnpj(vazio), EConvertError);
    // Under the default settings '.' groups thousands and ',' marks the decimals.
    EXPECT_EQ(ConverteValor("1.234,56", 0), 1234.56);
    EXPECT_EQ(ConverteValor("abc", -1), -1);
    {
        // The guard puts the global format settings back when the block ends, so the change does
        // not reach other tests.
        FormatSettingsGuard g;
        FormatSettings().DecimalSeparator = '.';
        EXPECT_EQ(ConverteValor("1234.56", -1), -1);
    }
    // Ties go to the even last digit: 2.345 stays at 4, while 2.355 rounds up to 6.
    EXPECT_DOUBLE_EQ(TruncaDecimais(2, 2.345), 2.34);
    EXPECT_DOUBLE_EQ(TruncaDecimais(2, 2.355), 2.36);
    EXPECT_EQ(RetornaNomeMes(3), QString::fromUtf8("Março"));
    // A leap day with a time part shows that the date and time fields decode separately, down to
    // the millisecond.
    const auto p = DecodificaDataHora(EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 7, 250));
    EXPECT_EQ(p.Ano, 2024);
    EXPECT_EQ(p.Dia, 29);
    EXPECT_EQ(p.Minuto, 5);
    EXPECT_EQ(p.Milissegundo, 250);
}

TEST(FuncoesTexto, BankSlipCheckDigits) {
    // A real bar code and its typed line (Banco do Brasil slip).
    EXPECT_TRUE(ValidaCodigoBarras("00193373700000001000500940144816060680935031"));
    // Only the fifth digit, the bar code's check digit, is changed.
    EXPECT_FALSE(ValidaCodigoBarras("00192373700000001000500940144816060680935031"));
    EXPECT_TRUE(ValidaLinhaDigitavel("00190500954014481606906809350314337370000000100"));
    // Only the check digit of the first field is changed.
    EXPECT_FALSE(ValidaLinhaDigitavel("00190500964014481606906809350314337370000000100"));
    // A non-digit raises rather than returning false.
    EXPECT_THROW(ValidaCodigoBarras("0019337370000000100050094014481606068093503X"), EConvertError);
}

TEST(FuncoesTexto, Modulo10And11) {
    // 9*2 = 18, its digits sum to 9, and 10 - 9 = 1.
    EXPECT_EQ(DigitoModulo10ou11("9", 10), 1);
    EXPECT_EQ(DigitoModulo10ou11("0", 10), 0);
    // Punctuation is ignored.
    EXPECT_EQ(DigitoModulo10ou11("1.234.5", 10), DigitoModulo10ou11("12345", 10));
    EXPECT_EQ(DigitoModulo10ou11("12345", 11), 5);  // 5*2+4*3+3*4+2*5+1*6 = 50, r = 6
    // A modulo other than 10 or 11 gives 0.
    EXPECT_EQ(DigitoModulo10ou11("12345", 7), 0);
    EXPECT_EQ(Modulo11("12345", 9, true), "6");
    // Without the remainder flag the result is 11 - 6 = 5.
    EXPECT_EQ(Modulo11("12345", 9, false), "5");
    EXPECT_EQ(DigitoModulo11Pesos2a7("1"), "9");  // only the last weight: 1*2 = 2, 11 - 2
}

TEST(FuncoesTexto, Sha1AndRadix64) {
    EXPECT_EQ(SHA1ParaHex(CalculaSHA1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(SHA1ParaHex(CalculaSHA1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(CodificaRadix64("A").size(), 2);
    EXPECT_EQ(CodificaRadix64("abc").size(), 4);
    // 'A' = 0x41 = 010000 01(0000): values 16 and 16
    EXPECT_EQ(CodificaRadix64("A"), "GG");
}

TEST(FuncoesTexto, ScramblerRoundTrips) {
    QString todos;
    for (int c = 1; c <= 254; ++c) todos += QChar(c);
    // An empty key, a key with a blank and a one-letter key.
    for (const QString& chave : {QString(), QString("conta 123"), QString("x")}) {
        const QString e = CifraTexto("E", todos, chave);
        // Two characters of output for each input character, plus two more.
        EXPECT_EQ(e.size(), 2 + 2 * todos.size());
        EXPECT_EQ(CifraTexto("D", e, chave), todos);
        // Decryption ignores the letter case of the encrypted text.
        EXPECT_EQ(CifraTexto("D", e.toLower(), chave), todos);
    }
    // The mode is case-sensitive: a lowercase "e" gives an empty result.
    EXPECT_EQ(CifraTexto("e", "abc", "k"), "");
    EXPECT_THROW(CifraTexto("D", "ZZ10", "k"), EConvertError);
    EXPECT_EQ(CifraTextoSufixoPadrao().size(), 47);
    // the suffix is part of the key: another suffix cannot read the text back
    const QString e = CifraTexto("E", "segredo", "k");
    DefineCifraTextoSufixo("outro");
    EXPECT_NE(CifraTexto("D", e, "k"), "segredo");
    // An empty suffix restores the default, so the earlier text reads back again.
    DefineCifraTextoSufixo(QString());
    EXPECT_EQ(CifraTexto("D", e, "k"), "segredo");
}
