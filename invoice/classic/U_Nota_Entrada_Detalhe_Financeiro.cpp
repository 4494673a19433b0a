// The header editor's payables and cost distribution.
#include "framework/C_Global_Form.h"
#include "framework/FuncoesBanco.h"
#include "invoice/classic/U_Nota_Entrada.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"

using detalhe::Consulta;

namespace {

// Turns each piece into one line of SQL text, read as UTF-8, and joins them with '\n' with no
// newline after the last, so a piece must not carry its own line break.
QString Linhas(std::initializer_list<const char*> linhas) {
    QStringList l;
    for (const char* s : linhas) l << QString::fromUtf8(s);
    return l.join(QLatin1Char('\n'));
}

// The field name is read as Latin-1 and the title as UTF-8, which keeps accented titles such as
// "Título" intact; the colour defaults to clWindow, so only the cost grid's account columns stand
// out.
void Coluna(TDBGrid* g, const char* campo, const char* titulo, TColor cor = clWindow) {
    detalhe::Coluna(g, QString::fromLatin1(campo), QString::fromUtf8(titulo))->Color = cor;
}

// The controls showed the rows before AfterOpen: they are told again.
void Formato(TDataSet* ds, std::initializer_list<const char*> campos, const QString& formato) {
    detalhe::Formato(ds, campos, formato);
    ds->DataEvent(deDataSetChange);
}

// Tint of the account columns of the cost grid.
constexpr TColor kContaCor = TColor(0xE6FFFF);

}  // namespace

// Builds every query, update object and data source of the payables and cost tabs, binds the two
// grids, and creates the buttons, menu and total labels these tabs lack. The handlers and steps
// below use the members assigned here without checking for null, so this has to run before any of
// these datasets opens.
void TF_Nota_Entrada_Detalhe::CriaConjuntosFinanceiro() {
    // Takes a component already owned by the form, gives it its name and parent, and returns the
    // same pointer with its own type, so the caller can go on setting that type's properties.
    auto cria = [this](auto* obj, TWinControl* parent, const QString& nome) {
        obj->SetName(nome);
        obj->Parent = parent;
        return obj;
    };

    // ---- payables ----
    // Own payables of the invoice and the part of the payables settled through
    // it; the total below the grid is the sum of every listed row.
    Q_Titulo_Pagar = Consulta(
        this, QStringLiteral("Q_Titulo_Pagar"),
        Linhas({"SELECT /*PRG #1754*/ X.*, SUM(X.VALOR_TITULO) OVER () VALOR_TOTAL",
                "  FROM (SELECT T.*, T.VALOR VALOR_TITULO",
                "          FROM ORVEX_FIN.V_TITULO_PAGAR T",
                "         WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                "           AND NOT EXISTS (SELECT 1 FROM ORVEX_MAT.VENCIMENTOS_NOTA VN",
                "                            WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)",
                "        UNION ALL",
                "        SELECT T.*, VN.VALOR_PAGO VALOR_TITULO",
                "          FROM ORVEX_FIN.V_TITULO_PAGAR T",
                "          JOIN ORVEX_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
                "         WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) X",
                " ORDER BY X.DATA_VENCIMENTO"}));
    // The key is typed as a number before the query first opens. In the query above, a payable
    // named in any VENCIMENTOS_NOTA row, of this invoice or another, drops out of the first branch
    // and is listed only through the second, with VALOR_PAGO as its value. Example: a payable of
    // 1000 with a row settling 400 through this invoice is listed once, at 400, and VALOR_TOTAL is
    // 400 on every row.
    Q_Titulo_Pagar->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->DataType = ftFloat;
    // Every row saved through these statements ends with ORIGEM 'M', and the NVL calls store 0 for
    // empty fines, interest, discounts, rebates and expenses. The statements write VALOR, while
    // the grid shows VALOR_TITULO.
    Upd_Titulo_Pagar = detalhe::Atualizacao(this, QStringLiteral("Upd_Titulo_Pagar"), Q_Titulo_Pagar);
    Upd_Titulo_Pagar->ModifySQL->SetText(Linhas(
        {"update ORVEX_FIN.TITULO_PAGAR", "set", "  CODIGO_EMPENHO = :CODIGO_EMPENHO,", "  CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR,",
         "  DATA_EMISSAO = :DATA_EMISSAO,", "  DATA_VENCIMENTO_ORIGINAL = :DATA_VENCIMENTO_ORIGINAL,",
         "  DATA_VENCIMENTO = :DATA_VENCIMENTO,", "  VALOR = :VALOR,", "  NUMERO_TITULO = :NUMERO_TITULO,",
         "  MULTA = NVL(:MULTA, 0),", "  MORA_DIARIA = NVL(:MORA_DIARIA, 0),", "  DESCONTO = NVL(:DESCONTO, 0),",
         "  DATA_DESCONTO = :DATA_DESCONTO,", "  SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO,", "  ORIGEM = 'M',",
         "  ABATIMENTO = NVL(:ABATIMENTO, 0),", "  DESPESAS = NVL(:DESPESAS, 0),", "  CODIGO_EMPRESA = :CODIGO_EMPRESA,",
         "  CODIGO_INDICE = :CODIGO_INDICE,", "  NUMERO_TITULO_BANCO = :NUMERO_TITULO_BANCO,",
         "  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO", "where", "  SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR"}));
    // The record must already carry SEQUENCIAL_TITULO_PAGAR and SEQUENCIAL_NOTA_ENTRADA, since the
    // insert takes both from its parameters. A new payable always starts with VALOR_PAGO 0.
    Upd_Titulo_Pagar->InsertSQL->SetText(Linhas(
        {"insert into ORVEX_FIN.TITULO_PAGAR",
         "  (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL,",
         "   DATA_VENCIMENTO, VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO,",
         "   SEQUENCIAL_ESPECIE_TITULO, ORIGEM, ABATIMENTO, DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE,",
         "   NUMERO_TITULO_BANCO, CODIGO_OBJETO_CUSTO, VALOR_PAGO, SEQUENCIAL_NOTA_ENTRADA)", "values",
         "  (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_EMPENHO, :CODIGO_FORNECEDOR, :DATA_EMISSAO, :DATA_VENCIMENTO_ORIGINAL,",
         "   :DATA_VENCIMENTO, :VALOR, :NUMERO_TITULO, NVL(:MULTA, 0), NVL(:MORA_DIARIA, 0), NVL(:DESCONTO, 0), :DATA_DESCONTO,",
         "   :SEQUENCIAL_ESPECIE_TITULO, 'M', NVL(:ABATIMENTO, 0), NVL(:DESPESAS, 0), :CODIGO_EMPRESA, :CODIGO_INDICE,",
         "   :NUMERO_TITULO_BANCO, :CODIGO_OBJETO_CUSTO, 0, :SEQUENCIAL_NOTA_ENTRADA)"}));
    // Update and delete find the row by its key as it was when read, so a changed key on the
    // record does not move the target row.
    Upd_Titulo_Pagar->DeleteSQL->SetText(
        Linhas({"delete from ORVEX_FIN.TITULO_PAGAR", "where", "  SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR"}));
    // AfterOpen sets the money formats. AfterScroll works out again, for each current row, which
    // payable buttons may be used.
    Q_Titulo_Pagar->AfterOpen = [this](TDataSet* d) { Q_Titulo_PagarAfterOpen(d); };
    Q_Titulo_Pagar->AfterScroll = [this](TDataSet* d) { Q_Titulo_PagarAfterScroll(d); };
    DS_Titulo_Pagar = detalhe::Fonte(this, QStringLiteral("DS_Titulo_Pagar"), Q_Titulo_Pagar);

    DBGrid2->DataSource = DS_Titulo_Pagar;
    // The grid never edits in place. Adding, changing and deleting go through the buttons, whose
    // Enabled state the handlers below control.
    DBGrid2->ReadOnly = true;
    Coluna(DBGrid2, "DATA_VENCIMENTO", "Vencimento");
    Coluna(DBGrid2, "NUMERO_TITULO", "Título");
    Coluna(DBGrid2, "CIFRA", "Moeda");
    Coluna(DBGrid2, "MORA_DIARIA", "Mora Diária");
    Coluna(DBGrid2, "MULTA", "Multa");
    Coluna(DBGrid2, "VALOR_TITULO", "Valor");
    // A double-click acts as the modify button only while that button is enabled, so every rule
    // that disables the button also blocks the double-click.
    DBGrid2->OnDblClick = [this](TObject*) {
        if (b_modifica_vencimento->Enabled()) b_modifica_vencimento->Click();
    };
    // Every row carries the same VALOR_TOTAL, so the label shows the full sum whichever row is
    // current.
    DBTextTotalTitulos = cria(new TDBText(this), GrTitulo, QStringLiteral("DBTextTotalTitulos"));
    DBTextTotalTitulos->DataSource = DS_Titulo_Pagar;
    DBTextTotalTitulos->DataField = QStringLiteral("VALOR_TOTAL");
    b_adiciona_vencimento->Hint = QStringLiteral("Adiciona um novo registro");
    b_modifica_vencimento->Hint = QStringLiteral("Edita o registro corrente");
    b_exclui_vencimento->Hint = QStringLiteral("Exclui o registro corrente");
    Adiciona2->SetShortCutText(QStringLiteral("Ins"));
    Modifica2->SetShortCutText(QStringLiteral("Enter"));
    Exclui2->SetShortCutText(QStringLiteral("Ctrl+Del"));

    // Reads the commitment code stored on a supplier.
    Q_Empenho = Consulta(this, QStringLiteral("Q_Empenho"),
                         Linhas({"SELECT /*PRG #1754*/ CODIGO_EMPENHO FROM ORVEX_MAT.FORNECEDOR",
                                 " WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"}));
    // GERA_TITULO_FRETE_AUTO is 1 only when the category is freight, the carrier has a rules set,
    // and the configuration enables the freight financial closing. The left joins give one row per
    // installment, ordered by number. When there are no installments there is still one row, with
    // null installment columns. The criterion defaults to 'T'.
    Q_VerificaTransportadora = Consulta(
        this, QStringLiteral("Q_VerificaTransportadora"),
        Linhas({"SELECT /*PRG #1754*/",
                "       CASE WHEN NVL(CN.FRETE, 0) = 1 AND NVL(T.ID_TRANSP_PARAMETROS_REGRAS, 0) > 0",
                "             AND NVL(CFG.UTILIZA_FECHAMENTO_FIN_FRETE, 0) = 1 THEN 1 ELSE 0 END GERA_TITULO_FRETE_AUTO,",
                "       P.NUMERO, P.PERCENTUAL, P.DIAS_VENCIMENTO,",
                "       NVL(T.CRITERIO_APROVACAO_PARCELAS, 'T') CRITERIO_APROVACAO_PARCELAS,",
                "       MAX(P.NUMERO) OVER () ULTIMA_PARCELA",
                "  FROM ORVEX_MAT.NOTA_ENTRADA N",
                "  JOIN ORVEX_MAT.CATEGORIA_NOTA_ENTRADA CN ON CN.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
                "  LEFT JOIN ORVEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
                "  LEFT JOIN ORVEX_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = F.ID_ENTIDADE",
                "  LEFT JOIN ORVEX_VEN.TRANSP_PARAMETROS_PARCELAS P",
                "         ON P.ID_TRANSP_PARAMETROS_REGRAS = T.ID_TRANSP_PARAMETROS_REGRAS",
                " CROSS JOIN ORVEX.CONFIG_ORVEX CFG",
                " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
                " ORDER BY P.NUMERO"}));
    // Inserts one payable from the bound values, with zero charges, the default species of the
    // company, and the currency index of the invoice header. Because the insert reads from
    // NOTA_ENTRADA, a key with no invoice row inserts nothing and raises no error.
    Q_GeraTituloPagar = Consulta(
        this, QStringLiteral("Q_GeraTituloPagar"),
        Linhas({"BEGIN",
                "  INSERT INTO ORVEX_FIN.TITULO_PAGAR",
                "    (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO,",
                "     VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, VALOR_PAGO, SEQUENCIAL_ESPECIE_TITULO, ORIGEM,",
                "     ABATIMENTO, DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO, DESCONTO_DIARIO,",
                "     SEQUENCIAL_NOTA_ENTRADA, JUROS_MULTA, JUROS_MORA, CODIGO_EMPRESA_LOCAL)",
                "  SELECT :SEQUENCIAL_TITULO_PAGAR, :CODIGO_FORNECEDOR, :DATA_EMISSAO, :DATA_VENCIMENTO_ORIGINAL, :DATA_VENCIMENTO,",
                "         :VALOR, :NUMERO_TITULO, 0, 0, 0, 0,",
                "         (SELECT PM.SEQUENCIAL_ESPECIE_DEFAULT FROM ORVEX_MAT.PARAMETRO_MATERIAIS PM",
                "           WHERE PM.CODIGO_EMPRESA = :CODIGO_EMPRESA), 'M',",
                "         0, 0, :CODIGO_EMPRESA, N.CODIGO_INDICE, '.', 0,",
                "         :SEQUENCIAL_NOTA_ENTRADA, 0, 0, :CODIGO_EMPRESA_LOCAL",
                "    FROM ORVEX_MAT.NOTA_ENTRADA N",
                "   WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA;",
                "END;"}));
    // Advances and contract payables are only unbound; the others go.
    Q_ExcluirTitulos = Consulta(
        this, QStringLiteral("Q_ExcluirTitulos"),
        Linhas({"BEGIN",
                "  UPDATE ORVEX_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL",
                "   WHERE ORIGEM IN ('A', 'T')",
                "     AND (SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                "          OR SEQUENCIAL_TITULO_PAGAR IN (SELECT VN.SEQUENCIAL_TITULO_PAGAR FROM ORVEX_MAT.VENCIMENTOS_NOTA VN",
                "                                          WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA));",
                "  DELETE FROM ORVEX_MAT.VENCIMENTOS_NOTA",
                "   WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                "     AND SEQUENCIAL_TITULO_PAGAR IN (SELECT TP.SEQUENCIAL_TITULO_PAGAR FROM ORVEX_FIN.TITULO_PAGAR TP",
                "                                      WHERE TP.ORIGEM IN ('A', 'T'));",
                "  DELETE FROM ORVEX_FIN.TITULO_PAGAR",
                "   WHERE NVL(ORIGEM, ' ') NOT IN ('A', 'T')",
                "     AND (SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                "          OR SEQUENCIAL_TITULO_PAGAR IN (SELECT VN.SEQUENCIAL_TITULO_PAGAR FROM ORVEX_MAT.VENCIMENTOS_NOTA VN",
                "                                          WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA));",
                "END;"}));
    // Q_ExcluirTitulos above first unbinds the 'A'/'T' payables and only then drops their
    // VENCIMENTOS_NOTA rows. In the other order, the UPDATE's subquery could no longer reach an
    // advance that is linked only through those rows. The NVL in the final DELETE makes payables
    // with a null ORIGEM count as deletable, since NOT IN never matches a NULL. The discount query
    // is an aggregate with no GROUP BY, so it always returns one row; it is null when no bulletin
    // item is linked to the invoice.
    Q_TaxaDescontoContratual = Consulta(
        this, QStringLiteral("Q_TaxaDescontoContratual"),
        Linhas({"SELECT /*PRG #1754*/ MAX(NVL(IP.DESCONTO_CONTRATUAL, 0)) DESCONTO_CONTRATUAL",
                "  FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV B",
                "  JOIN ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI ON BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV",
                "  JOIN ORVEX_VEN.ITEM_PEDIDO IP ON IP.ID_ITEM_PEDIDO = BI.ID_ITEM_PEDIDO",
                " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"}));
    // Its parameters are created by hand on Data_Base, so their names, types and directions must
    // match the procedure's signature. The output parameter returns the complement number as a
    // string.
    SP_ComplementoTitulo = new TStoredProc(this);
    SP_ComplementoTitulo->SetName(QStringLiteral("SP_ComplementoTitulo"));
    SP_ComplementoTitulo->DatabaseName = QStringLiteral("Data_Base");
    SP_ComplementoTitulo->StoredProcName = QStringLiteral("ORVEX_FIN.COMPLEMENTO_TITULO");
    SP_ComplementoTitulo->Params.CreateParam(ftFloat, QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), ptInput);
    SP_ComplementoTitulo->Params.CreateParam(ftFloat, QStringLiteral("P_COMPLEMENTO_TITULO"), ptInput);
    SP_ComplementoTitulo->Params.CreateParam(ftFloat, QStringLiteral("p_numero_complemento"), ptInput);
    SP_ComplementoTitulo->Params.CreateParam(ftString, QStringLiteral("P_COMPLEMENTO_TITULO_NUMERO"), ptOutput);
    Q_ParametrosFinanceiro = Consulta(
        this, QStringLiteral("Q_ParametrosFinanceiro"),
        Linhas({"SELECT /*PRG #1754*/ P.DIAS_MINIMO_VENCIMENTO,",
                "       :DATA_ENTRADA + NVL(P.DIAS_MINIMO_VENCIMENTO, 0) DATA_VENCIMENTO,",
                "       P.APROVA_TITULO_FECHAMENTO_NOTA, P.PERMITE_APROVACAO_CRIADOR",
                "  FROM ORVEX_FIN.PARAMETROS P", " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"}));
    // Typed as a date so the SQL can add days to it. Example: an entry on the 10th with
    // DIAS_MINIMO_VENCIMENTO 5 gives a DATA_VENCIMENTO of the 15th; null days count as 0. A
    // company with no parameters row gives an empty result.
    Q_ParametrosFinanceiro->ParamByName(QStringLiteral("DATA_ENTRADA"))->DataType = ftDateTime;

    // ---- cost distribution ----
    Q_DistribuicaoCusto = Consulta(
        this, QStringLiteral("Q_DistribuicaoCusto"),
        Linhas({"SELECT /*PRG #1754*/ C.*, E.DESCRICAO DESCRICAO_EMPENHO, O.DESCRICAO DESCRICAO_OBJETO_CUSTO,",
                "       CC.DESCRICAO DESCRICAO_CONTA_CONTABIL, CC.CONTA",
                "  FROM ORVEX_MAT.NOTA_ENTRADA_CUSTO C",
                "  LEFT JOIN ORVEX_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO",
                "  LEFT JOIN ORVEX_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO",
                "  LEFT JOIN ORVEX_FIS.CONTA_CONTABIL CC ON CC.ID_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL",
                " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                " ORDER BY C.ID_NOTA_ENTRADA_CUSTO"}));
    // The left joins keep lines that have no commitment, cost object or account. The account is
    // matched by its ID, held in CODIGO_CONTA_CONTABIL, while the grid shows its CONTA. Ordering
    // by ID lists the lines in the order their IDs were assigned.
    Q_DistribuicaoCusto->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->DataType = ftFloat;
    // Only the insert writes ORIGEM and the invoice key; the update never changes them. A line's
    // origin is therefore fixed from its insert on, and BotaoExcluiCustoLivre relies on that.
    Upd_DistribuicaoCusto = detalhe::Atualizacao(this, QStringLiteral("Upd_DistribuicaoCusto"), Q_DistribuicaoCusto);
    Upd_DistribuicaoCusto->InsertSQL->SetText(
        Linhas({"insert into ORVEX_MAT.NOTA_ENTRADA_CUSTO",
                "  (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO,",
                "   CODIGO_CONTA_CONTABIL, VALOR, ORIGEM)", "values",
                "  (:ID_NOTA_ENTRADA_CUSTO, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO,",
                "   :CODIGO_CONTA_CONTABIL, :VALOR, :ORIGEM)"}));
    Upd_DistribuicaoCusto->ModifySQL->SetText(
        Linhas({"update ORVEX_MAT.NOTA_ENTRADA_CUSTO", "set", "  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,",
                "  CODIGO_EMPENHO = :CODIGO_EMPENHO,", "  CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL,", "  VALOR = :VALOR",
                "where", "  ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO"}));
    Upd_DistribuicaoCusto->DeleteSQL->SetText(
        Linhas({"delete from ORVEX_MAT.NOTA_ENTRADA_CUSTO", "where", "  ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO"}));
    // AfterScroll refreshes the totals and the delete rule each time the current line changes.
    Q_DistribuicaoCusto->AfterOpen = [this](TDataSet* d) { Q_DistribuicaoCustoAfterOpen(d); };
    Q_DistribuicaoCusto->AfterScroll = [this](TDataSet* d) { Q_DistribuicaoCustoAfterScroll(d); };
    DS_DistribuicaoCusto = detalhe::Fonte(this, QStringLiteral("DS_DistribuicaoCusto"), Q_DistribuicaoCusto);

    // The left join from the header keeps exactly one row per existing invoice, even with no cost
    // lines, so distributed reads 0 rather than empty. Example: an invoice of 1500 with lines of
    // 1000 and 200 gives VALOR_DISTRIBUIDO 1200 and A_DISTRIBUIR 300. Lines above the invoice
    // value make A_DISTRIBUIR negative. A key with no invoice gives no row.
    Q_Total_Custo = Consulta(
        this, QStringLiteral("Q_Total_Custo"),
        Linhas({"SELECT /*PRG #1754*/ NVL(SUM(C.VALOR), 0) VALOR_DISTRIBUIDO,",
                "       ROUND(NVL(N.VALOR_TOTAL, 0) - NVL(SUM(C.VALOR), 0), 2) A_DISTRIBUIR",
                "  FROM ORVEX_MAT.NOTA_ENTRADA N",
                "  LEFT JOIN ORVEX_MAT.NOTA_ENTRADA_CUSTO C ON C.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA",
                " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                " GROUP BY N.VALOR_TOTAL"}));
    Q_Total_Custo->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->DataType = ftFloat;
    // AfterOpen formats the totals and then recomputes the payable buttons from the remaining
    // balance.
    Q_Total_Custo->AfterOpen = [this](TDataSet* d) { Q_Total_CustoAfterOpen(d); };
    DS_Total_Custo = detalhe::Fonte(this, QStringLiteral("DS_Total_Custo"), Q_Total_Custo);

    // Lines of a commitment that also comes from the items' own distribution.
    Q_validaAlteracaoDistribuicao = Consulta(
        this, QStringLiteral("Q_validaAlteracaoDistribuicao"),
        Linhas({"SELECT /*PRG #1754*/ COUNT(*) QTDE",
                "  FROM ORVEX_MAT.NOTA_ENTRADA_CUSTO C",
                " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                "   AND C.CODIGO_EMPENHO = :CODIGO_EMPENHO",
                "   AND EXISTS (SELECT 1 FROM ORVEX_MAT.OBJETO_CUSTO_ITEM_ENTRADA OI",
                "                WHERE OI.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA",
                "                  AND OI.CODIGO_EMPENHO = C.CODIGO_EMPENHO)"}));
    // The ledger account of a commitment, for the company or the company it is a branch of.
    Q_ContaContabil = Consulta(
        this, QStringLiteral("Q_ContaContabil"),
        Linhas({"SELECT /*PRG #1754*/ E.CODIGO_EMPENHO, C.POSSUI_CENTRO_CUSTO,",
                "       NVL(X.QTDE, 0) POSSUI_OBJETO_CUSTO,",
                "       DECODE(X.QTDE, 1, X.CODIGO_OBJETO_CUSTO, NULL) CODIGO_OBJETO_CUSTO,",
                "       O.DESCRICAO, C.ID_CONTA_CONTABIL CODIGO_CONTA_CONTABIL, C.CONTA",
                "  FROM ORVEX_GER.EMPENHO E",
                "  JOIN ORVEX_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO",
                "  LEFT JOIN (SELECT ID_CONTA_CONTABIL, COUNT(*) QTDE, MAX(CODIGO_OBJETO_CUSTO) CODIGO_OBJETO_CUSTO",
                "               FROM ORVEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO GROUP BY ID_CONTA_CONTABIL) X",
                "         ON X.ID_CONTA_CONTABIL = C.ID_CONTA_CONTABIL",
                "  LEFT JOIN ORVEX_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO AND X.QTDE = 1",
                " WHERE E.CODIGO_EMPENHO = :codigo_empenho",
                "   AND (C.CODIGO_EMPRESA = :codigo_empresa",
                "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ORVEX_FIS.FILIAL F",
                "                                 WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))"}));

    // Q_validaAlteracaoDistribuicao always returns one count row, which is 0 when no line of the
    // commitment is also in the items' distribution. Q_ContaContabil matches the account whose
    // CONTA equals the commitment code. It fills CODIGO_OBJETO_CUSTO and its description only when
    // the account has exactly one linked cost object; with more, POSSUI_OBJETO_CUSTO carries the
    // count and the code stays null.
    DBGrid8->DataSource = DS_DistribuicaoCusto;
    DBGrid8->ReadOnly = true;
    Coluna(DBGrid8, "CODIGO_EMPENHO", "Cód.");
    Coluna(DBGrid8, "DESCRICAO_EMPENHO", "Empenho");
    Coluna(DBGrid8, "CODIGO_OBJETO_CUSTO", "Cód.");
    Coluna(DBGrid8, "DESCRICAO_OBJETO_CUSTO", "Objeto Custo");
    // Only the account number and description use kContaCor; the other columns keep clWindow.
    Coluna(DBGrid8, "CONTA", "Cód.", kContaCor);
    Coluna(DBGrid8, "DESCRICAO_CONTA_CONTABIL", "Conta Contábil", kContaCor);
    Coluna(DBGrid8, "VALOR", "Valor");
    DBGrid8->OnDblClick = [this](TObject*) {
        if (b_ModificaCusto->Enabled()) b_ModificaCusto->Click();
    };
    // Only the add button is created here, on Panel16; the modify and delete buttons already
    // exist. Each popup item is given its caption, its shortcut text and the button it belongs to.
    b_AdicionaCusto = cria(new TSpeedButton(this), Panel16, QStringLiteral("b_AdicionaCusto"));
    b_AdicionaCusto->Caption = QStringLiteral("Adiciona");
    b_AdicionaCusto->Hint = QStringLiteral("Adiciona registro ");
    b_ModificaCusto->Hint = QStringLiteral("Modifica registro ");
    b_ExcluiCusto->Caption = QStringLiteral("Exclui   ");
    b_ExcluiCusto->Hint = QStringLiteral("Exclui registro ");
    PopupMenu8 = new TPopupMenu(this);
    PopupMenu8->SetName(QStringLiteral("PopupMenu8"));
    MenuItem2 = CriaItem(PopupMenu8, QStringLiteral("MenuItem2"), QStringLiteral("Adiciona"), QStringLiteral("Ins"), b_AdicionaCusto);
    MenuItem4 = CriaItem(PopupMenu8, QStringLiteral("MenuItem4"), QStringLiteral("Modifica"), QStringLiteral("Enter"), b_ModificaCusto);
    MenuItem5 = CriaItem(PopupMenu8, QStringLiteral("MenuItem5"), QStringLiteral("Exclui"), QStringLiteral("Ctrl+Del"), b_ExcluiCusto);
    DBGrid8->PopupMenu = PopupMenu8;

    // Totals: "Valor Nota" from the header, the others from the committed lines.
    auto rotulo = [&](const QString& nome, const QString& caption) {
        // The labels are not kept in members; they are reached only through their names.
        cria(new TLabel(this), GrCusto, nome)->Caption = caption;
    };
    rotulo(QStringLiteral("LblValorNota"), QStringLiteral("Valor Nota"));
    DBTextValorNota = cria(new TDBText(this), GrCusto, QStringLiteral("DBTextValorNota"));
    // Bound to the header, so this value follows the invoice at once. The other two change only
    // when Q_Total_Custo is reopened by ReabreTotalCusto.
    DBTextValorNota->DataSource = DS_Nota_Entrada;
    DBTextValorNota->DataField = QStringLiteral("VALOR_TOTAL");
    rotulo(QStringLiteral("LblDistribuido"), QStringLiteral("Distribuído"));
    DBTextDistribuido = cria(new TDBText(this), GrCusto, QStringLiteral("DBTextDistribuido"));
    DBTextDistribuido->DataSource = DS_Total_Custo;
    DBTextDistribuido->DataField = QStringLiteral("VALOR_DISTRIBUIDO");
    rotulo(QStringLiteral("LblADistribuir"), QStringLiteral("A Distribuir"));
    DBTextADistribuir = cria(new TDBText(this), GrCusto, QStringLiteral("DBTextADistribuir"));
    DBTextADistribuir->DataSource = DS_Total_Custo;
    DBTextADistribuir->DataField = QStringLiteral("A_DISTRIBUIR");
}

// ---------------------------------------------------------------- dataset events

void TF_Nota_Entrada_Detalhe::Q_Titulo_PagarAfterOpen(TDataSet* DataSet) {
    // VALOR_TOTAL is included so that the total label below the grid gets the same money format.
    Formato(DataSet,
            {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_TOTAL", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA", "MORA_DIARIA"},
            QStringLiteral(",0.00"));
}

void TF_Nota_Entrada_Detalhe::Q_Titulo_PagarAfterScroll(TDataSet*) {
    // With no open header, or a closed ('F') invoice, the buttons are left in whatever state they
    // already have.
    if (!Cabecalho() || !Cabecalho()->Active() || Situacao() == QLatin1String("F")) return;
    // Pending payable approval on the parent form outranks the row checks; the add button is not
    // touched by this handler.
    if (F_Nota_Entrada && F_Nota_Entrada->v_AprovacaoTituloPagar != 0) {
        b_modifica_vencimento->Enabled = false;
        b_exclui_vencimento->Enabled = false;
        return;
    }
    if (Q_Titulo_Pagar->IsEmpty()) {
        b_modifica_vencimento->Enabled = false;
        b_exclui_vencimento->Enabled = false;
        return;
    }
    // Example: a row with a tax entry key while v_credito_icms_ativo_permanente is 0 can be
    // modified but not deleted; with any nonzero value, neither is possible.
    const bool livre = v_credito_icms_ativo_permanente == 0;
    // A tax payable is removed with its tax line, never from here.
    const bool imposto = !Q_Titulo_Pagar->FieldByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"))->IsNull();
    b_modifica_vencimento->Enabled = livre;
    b_exclui_vencimento->Enabled = livre && !imposto;
}

void TF_Nota_Entrada_Detalhe::Q_DistribuicaoCustoAfterOpen(TDataSet* DataSet) {
    // Formats the line values only; the buttons are set on scroll.
    Formato(DataSet, {"VALOR"}, QStringLiteral(",0.00"));
}

void TF_Nota_Entrada_Detalhe::Q_DistribuicaoCustoAfterScroll(TDataSet*) {
    if (!Cabecalho() || !Cabecalho()->Active() || Situacao() == QLatin1String("F")) return;
    // The totals come from the database, so they are read again before the delete rule is applied
    // to the newly current line.
    ReabreTotalCusto();
    BotaoExcluiCusto();
}

void TF_Nota_Entrada_Detalhe::Q_Total_CustoAfterOpen(TDataSet* DataSet) {
    Formato(DataSet, {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"}, QStringLiteral(",0.00"));
    // The format is applied even to an empty result. With no totals row or no open header, the
    // buttons keep their state.
    if (DataSet->IsEmpty() || !Cabecalho() || !Cabecalho()->Active()) return;
    const Variant dataCusto = RetornaConfiguracao(QStringLiteral("DATA_SISTEMA_CUSTO_NE"));
    TField* entrada = Campo(QStringLiteral("DATA_ENTRADA"));
    // The cost system applies only when DATA_SISTEMA_CUSTO_NE is set, the invoice has an entry
    // date, and that date is not before the configured one. Example: configured on the 1st, an
    // entry on the 5th applies and an entry on the previous 28th does not. SaldoACustear repeats
    // this check so it can also be used on its own.
    if (VarIsNull(dataCusto) || entrada->IsNull() || VarToDateTime(dataCusto) > entrada->GetAsDateTime()) return;
    // Under the cost system no due date moves while value is left to distribute.
    if (SaldoACustear()) {
        // The grid stays enabled for browsing while all payable actions are locked.
        DBGrid2->Enabled = true;
        for (TSpeedButton* b : {b_adiciona_vencimento, b_modifica_vencimento, b_exclui_vencimento}) b->Enabled = false;
        for (TMenuItem* m : {Adiciona2, Modifica2, Exclui2}) m->Enabled = false;
        return;
    }
    const bool livre = v_credito_icms_ativo_permanente == 0;
    // Only the buttons are set from here on; menu items disabled in the balance branch keep that
    // state. On a closed invoice, or when vObrigatorioTituloPagar is 2, only modify may stay
    // enabled.
    if (Situacao() != QLatin1String("F") && vObrigatorioTituloPagar != 2) {
        for (TSpeedButton* b : {b_adiciona_vencimento, b_modifica_vencimento, b_exclui_vencimento}) b->Enabled = livre;
    } else {
        b_adiciona_vencimento->Enabled = false;
        b_exclui_vencimento->Enabled = false;
        b_modifica_vencimento->Enabled = livre;
    }
    DBGrid2->Enabled = true;
}

// ---------------------------------------------------------------- show and tab steps

void TF_Nota_Entrada_Detalhe::ReabreTotalCusto() {
    // Reads the key from the header each time, so the totals follow whichever invoice is current.
    detalhe::Reabre(Q_Total_Custo, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                    Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant());
}

void TF_Nota_Entrada_Detalhe::BotaoExcluiCusto() {
    // Lines derived from the items are rebuilt by the database, never deleted by hand.
    const bool manual = BotaoExcluiCustoLivre();
    // The button and its popup item always change together, so Ctrl+Del cannot bypass the rule.
    b_ExcluiCusto->Enabled = manual;
    MenuItem5->Enabled = manual;
}

void TF_Nota_Entrada_Detalhe::MostraCusto() {
    // The lines are reopened first so that BotaoExcluiCusto reads the ORIGEM of the new current
    // line. The totals are reopened last, and their AfterOpen then settles the payable buttons.
    detalhe::Reabre(Q_DistribuicaoCusto, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                    Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant());
    BotaoExcluiCusto();
    ReabreTotalCusto();
}

void TF_Nota_Entrada_Detalhe::TrocaAbaFinanceiro() {
    const Variant chave = Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    // When the cost tab is showing, freight cost lines are generated before reading. The COMMIT
    // inside the block commits everything pending in the session, not only those lines.
    if (GrCusto->Visible()) {
        auto q = NovaConsulta(Linhas({"BEGIN", "orvex_mat.pkg_nota_entrada_custo.Gera_Custo_Nota_Frete(:sequencial_nota);",
                                      "COMMIT;", "END;"}));
        q->ParamByName(QStringLiteral("sequencial_nota"))->AsFloat = VarToFloat(chave);
        q->ExecSQL();
    }
    // Reopened after generation so the new lines and their totals appear.
    detalhe::Reabre(Q_DistribuicaoCusto, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), chave);
    ReabreTotalCusto();
}

void TF_Nota_Entrada_Detalhe::TrocaAbaTitulos() {
    // Reopens the payables and then applies the general button rules before the two restrictions
    // below, so those restrictions have the last word.
    detalhe::Reabre(Q_Titulo_Pagar, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                    Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant());
    controlaBotoesTitulosPagar();
    // The screen lock of this tab change unlocked every button of the tab;
    // what the lines forbid stays forbidden.
    if (!BotaoExcluiCustoLivre()) {
        b_ExcluiCusto->Enabled = false;
        MenuItem5->Enabled = false;
    }
    // Uses the totals as last opened; if Q_Total_Custo is closed, SaldoACustear gives false and
    // nothing is locked. Example: 250 left to distribute under the cost system disables all three
    // buttons and menu items, even on an expense contract.
    if (SaldoACustear()) {
        for (TSpeedButton* b : {b_adiciona_vencimento, b_modifica_vencimento, b_exclui_vencimento}) b->Enabled = false;
        for (TMenuItem* m : {Adiciona2, Modifica2, Exclui2}) m->Enabled = false;
    }
}

bool TF_Nota_Entrada_Detalhe::BotaoExcluiCustoLivre() const {
    // A closed dataset, or one without an ORIGEM field, allows deletion; only a current line whose
    // ORIGEM is 'A' forbids it.
    TField* origem = Q_DistribuicaoCusto->Active() ? Q_DistribuicaoCusto->FindField(QStringLiteral("ORIGEM")) : nullptr;
    return !origem || origem->GetAsString() != QLatin1String("A");
}

bool TF_Nota_Entrada_Detalhe::SaldoACustear() const {
    // A closed or empty totals query never counts as a balance, so nothing is locked before the
    // totals are read.
    if (!Q_Total_Custo->Active() || Q_Total_Custo->IsEmpty()) return false;
    const Variant dataCusto = RetornaConfiguracao(QStringLiteral("DATA_SISTEMA_CUSTO_NE"));
    TField* entrada = Campo(QStringLiteral("DATA_ENTRADA"));
    if (VarIsNull(dataCusto) || entrada->IsNull() || VarToDateTime(dataCusto) > entrada->GetAsDateTime()) return false;
    // Any nonzero value counts, including a negative one from over-distribution. Example: -0.01
    // still locks the payables.
    return Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR"))->GetAsFloat() != 0;
}

void TF_Nota_Entrada_Detalhe::controlaBotoesTitulosPagar() {
    // Mode 2 disables all three buttons and leaves the menu items as they are.
    if (vObrigatorioTituloPagar == 2) {
        for (TSpeedButton* b : {b_adiciona_vencimento, b_modifica_vencimento, b_exclui_vencimento}) b->Enabled = false;
        return;
    }
    // Without an expense contract this method changes nothing, and the buttons keep their earlier
    // state.
    if (contrato_despesa != 1) return;
    // An expense contract brings its own payable: it may only be changed.
    const bool titulos = Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty();
    b_adiciona_vencimento->Enabled = false;
    b_exclui_vencimento->Enabled = false;
    // Modify is allowed only when the payables dataset is open, holds at least one row, and no
    // ICMS fixed-asset credit is active.
    b_modifica_vencimento->Enabled = titulos && v_credito_icms_ativo_permanente == 0;
}
