/*
 * Builds and runs the classic register of inbound invoices: a filter panel, a read-only grid and a
 * cached-update list query whose insert, update and delete statements are set here. The header
 * editor and the XML dialog are created beside it. Before each open, the filter controls fill the
 * query's parameters and switch its optional SQL blocks on or off. The editor works on rows
 * through the same data source. The query's events fill a new row's defaults, check the category
 * before a post, lock fields after it and refuse to delete an invoice that has purchase orders.
 * When the configuration turns on the unified entry screen, creation shows an error, skips the
 * editor and queues a close, and the show and destroy handlers then do nothing.
 */
#include "invoice/classic/U_Nota_Entrada.h"
#include "framework/FuncoesBanco.h"
#include "invoice/classic/U_Dados_XML.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "platform/print/TextPrinter.h"
#include "platform/rtl/Exception.h"
#include <cmath>

// Set by CriaNotaEntrada. The destructor clears it only while it still points at the instance
// being destroyed, so a newer register is not lost.
TF_Nota_Entrada* F_Nota_Entrada = nullptr;

namespace {

// ---- statements ----
const char* const kListaNotas = R"SQL(SELECT /* PRG# 1753 */ N.*,
       FU.NOME,
       EM.DESCRICAO DESCRICAO_EMPENHO,
       OC.DESCRICAO DESCRICAO_OBJETO_CUSTO,
       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, F.CGC CGC_FORNECEDOR, F.CGC_MATRIZ, F.UF UF_FORNECEDOR,
       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.UF UF_EMPRESA, P.CODIGO_PAIS,
       SUBSTR(T.DESCRICAO, 1, 40) NOME_CATEGORIA,
       NVL(T.OBRIGATORIO_TITULO_PAGAR, 0) OBRIGATORIO_TITULO_PAGAR,
       NVL(T.LIVRO_FISCAL, 0) LIVRO_FISCAL,
       NVL(T.CONTABILIZAR, 0) CONTABILIZAR,
       NVL(T.REALIZAR_APONTAMENTO_RET_REM, 0) REALIZAR_APONTAMENTO_RET_REM,
       T.FRETE EH_FRETE, T.IMPRIME_NOTA_DEVOLUCAO IMPRIME_NOTA, T.REGISTRO_88_GRF, T.CREDITO_CIAP, T.IMPORTACAO,
       T.EXIGE_ORDEM_COMPRA_ANIMAIS, T.EXIGE_OS_MNT_APLICACAO_DIRETA, T.NOTA_COMPLEMENTO CATEGORIA_NOTA_COMPLEMENTO,
       DECODE(N.DATA_BAIXA_DIVERGENCIA, NULL,
              DECODE(N.SITUACAO, 'A', 'ABERTA', 'C', 'CANCELADA', 'R', 'DENEGADA', 'D', 'DIVERGÊNCIAS', 'V', 'ADVERTÊNCIAS', 'FECHADA'),
              'FECHADA') DESCRICAO_SITUACAO,
       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CGC CGC_CLIENTE,
       CASE WHEN PR.ID_PROPRIEDADE_RURAL IS NOT NULL THEN CPR.UF
            WHEN F.CGC IS NULL THEN C.UF
            ELSE F.UF END UF_CLIENTE_FORNECEDOR,
       DECODE(F.CGC, NULL, C.CODIGO_CLIENTE, F.CODIGO_FORNECEDOR) CODIGO_CLIENTE_FORNECEDOR,
       DECODE(F.CGC, NULL, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) NOME_CLIENTE_FORNECEDOR,
       (SELECT COUNT(*) FROM ORVEX_MAT.ENTRADA_TRANSFERENCIA ET
         WHERE ET.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) TRANSFERENCIA,
       I.DESCRICAO DESCRICAO_INDICE,
       PR.DESCRICAO DESC_PROPRIEDADE_RURAL,
       :CHAVE WP_CHAVE, :DATA_INICIAL WP_DATA_INICIAL, :DATA_FINAL WP_DATA_FINAL,
       TR.RAZAO_SOCIAL,
       DECODE(BO.ID_BOLETIM_OCORRENCIA_DEV, NULL, NULL,
              'Pedido: ' || BO.NUMERO_PEDIDO || ' - ' || DECODE(BO.OPERACAO, 'I', 'Integral', 'Parcial')) DESC_BOLETIM,
       MT.CODIGO CODIGO_MODALIDADE_TRANSPORTE, MT.DESCRICAO DESCRICAO_MODALIDADE_TRANSP, NVL(MT.UTILIZA_PLACA, 1) UTILIZA_PLACA,
       NVL(MD.CODIGO, MC.CODIGO) CODIGO_MODELO_DOCUMENTO, MD.DESCRICAO DESCRICAO_MODELO_DOCUMENTO,
       SUBSTR(DECODE(NVL(NFE.EMITENTE, 1), 0, ORVEX_NFE.DESCRICAO_SITUACAO(NFE.SITUACAO, 'NF'),
                     ORVEX_NFE.DESCRICAO_SITUACAO(N.SITUACAO, 'NE')), 1, 255) DESC_SITUACAO,
       DECODE(NVL(NFE.EMITENTE, 1), 0, ORVEX_NFE.DESCRICAO_FORMA_EMISSAO(NVL(NFE.FORMA_EMISSAO, 1)), NULL) DESC_FORMA_EMISSAO,
       DECODE(NFE.ID_NOTA_FISCAL, NULL, NULL,
              NFE.USUARIO_CRIACAO || ' ' || TO_CHAR(NFE.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI')) CRIACAO,
       CT.NUMERO_TIMBRADO, CT.DATA_VALIDADE,
       NVL(EF.TIPO_ENTIDADE, EC.TIPO_ENTIDADE) TIPO_ENTIDADE,
       TP.NUMERO_TITULO, TP.VALOR_TITULO,
       UPPER(SUBSTR(CO.DESCRICAO, 1, 250)) DESCRICAO_CONTRATO,
       TL.DESCRICAO DESC_TIPO_LIGACAO, GT.DESCRICAO DESC_GRUPO_TENSAO,
       CO_ORIG.NOME CID_ORIG_DESC, CO_DEST.NOME CID_DEST_DESC,
       NVL(F.FORMA_CALCULO_DIFAL, 'U') FORMA_CALCULO_DIFAL,
       NVL(F.LIMINAR_EXCLUIR_ICMS_BASE_PIS, 0) LIMINAR_EXCLUIR_ICMS_BASE_PIS,
       NVL(F.NATUREZA_ESTABELECIMENTO, 0) NATUREZA_ESTABELECIMENTO,
       NVL(E.DEDUZ_ICMS_PIS, 0) DEDUZ_ICMS_PIS, NVL(E.DEDUZ_ICMS_COFINS, 0) DEDUZ_ICMS_COFINS,
       NVL(E.DEDUZ_FECP_BASE_PIS, 0) DEDUZ_FECP_BASE_PIS, NVL(E.DEDUZ_FECP_BASE_COFINS, 0) DEDUZ_FECP_BASE_COFINS,
       CASE WHEN NVL(T.DEVOLUCAO, 0) = 1 THEN
              CASE WHEN NVL(EC.OPTANTE_SIMPLES, 0) = 1 THEN 2 WHEN NVL(C.CONSUMIDOR_FINAL, 0) = 1 THEN 1 ELSE 0 END
            ELSE
              CASE WHEN NVL(EF.OPTANTE_SIMPLES, 0) = 1 THEN 2 ELSE 0 END
       END ENQUADRAMENTO
  FROM ORVEX_MAT.NOTA_ENTRADA N
  JOIN ORVEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA
  JOIN ORVEX_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS
  JOIN ORVEX_MAT.CATEGORIA_NOTA_ENTRADA T ON T.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA
  JOIN ORVEX_FIN.INDICE I ON I.CODIGO_INDICE = N.CODIGO_INDICE
  LEFT JOIN ORVEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR
  LEFT JOIN ORVEX_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD
  LEFT JOIN ORVEX_FIS.MODELO_DOCUMENTO_EFD MC ON MC.ID_MODELO_DOCUMENTO_EFD = T.ID_MODELO_DOCUMENTO_EFD
  LEFT JOIN ORVEX_NFE.NOTA_FISCAL NFE ON NFE.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL
  LEFT JOIN ORVEX_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = N.CODIGO_EMPENHO
  LEFT JOIN ORVEX_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = N.CODIGO_OBJETO_CUSTO
  LEFT JOIN ORVEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN ORVEX_VEN.V_PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL
  LEFT JOIN ORVEX_FIN.CIDADE CPR ON CPR.CODIGO_CIDADE = PR.CODIGO_CIDADE
  LEFT JOIN ORVEX_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = N.CODIGO_FUNCIONARIO
  LEFT JOIN ORVEX_VEN.BOLETIM_OCORRENCIA_DEV BO ON BO.ID_BOLETIM_OCORRENCIA_DEV = N.ID_BOLETIM_OCORRENCIA_DEV
  LEFT JOIN ORVEX_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN ORVEX_MAT.MODALIDADE_TRANSPORTE MT ON MT.ID_MODALIDADE_TRANSPORTE = N.ID_MODALIDADE_TRANSPORTE
  LEFT JOIN ORVEX_FIS.CONTROLE_TIMBRADO CT ON CT.ID_CONTROLE_TIMBRADO = N.ID_CONTROLE_TIMBRADO
  LEFT JOIN ORVEX_VEN.ENTIDADE EF ON EF.ID_ENTIDADE = F.ID_ENTIDADE
  LEFT JOIN ORVEX_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE
  LEFT JOIN ORVEX_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = N.SEQUENCIAL_TITULO_PAGAR
  LEFT JOIN ORVEX_FIN.CONTRATO CO ON CO.ID_CONTRATO = N.ID_CONTRATO
  LEFT JOIN ORVEX_FIS.V_TIPO_LIGACAO TL ON TL.CODIGO = N.CODIGO_TIPO_LIGACAO
  LEFT JOIN ORVEX_FIS.V_GRUPO_TENSAO GT ON GT.CODIGO = N.CODIGO_GRUPO_TENSAO
  LEFT JOIN ORVEX_FIN.CIDADE CO_ORIG ON CO_ORIG.CODIGO_CIDADE = N.ORIGEM_FRETE
  LEFT JOIN ORVEX_FIN.CIDADE CO_DEST ON CO_DEST.CODIGO_CIDADE = N.DESTINO_FRETE
 WHERE N.SEQUENCIAL_NOTA_ENTRADA > 0
   AND N.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, N.CODIGO_EMPRESA, :CODIGO_EMPRESA)
   AND N.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ORVEX.EMPRESAS_PERMITIDAS EP)
   AND N.ORIGEM IN ('M', 'D', 'R', 'A')
   AND NOT EXISTS (SELECT 1 FROM ORVEX_VEN.DEVOLUCAO_CLIENTE DC
                    WHERE DC.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
   AND ((:ABERTA = 'S' AND N.SITUACAO = 'A')
     OR (:DIVERGENTE = 'S' AND N.SITUACAO = 'D')
     OR (:ADVERTENCIA = 'S' AND N.SITUACAO = 'V')
     OR (:CANCELADA = 'S' AND N.SITUACAO = 'C')
     OR (:DENEGADA = 'S' AND N.SITUACAO = 'R')
     OR (:FECHADA = 'S' AND (N.SITUACAO = 'F' OR N.DATA_BAIXA_DIVERGENCIA IS NOT NULL)))
   AND (NVL(T.UTILIZA_PERMISSAO_USUARIO, 0) = 0
     OR (T.UTILIZA_PERMISSAO_USUARIO = 1
         AND EXISTS (SELECT 1 FROM ORVEX_MAT.CATEGORIA_ENTRADA_USUARIO CU
                      WHERE CU.SEQUENCIAL_CATEGORIA_ENTRADA = T.SEQUENCIAL_CATEGORIA_ENTRADA
                        AND CU.USUARIO = USER)))
/* Telas que mostram uma única nota usam o parâmetro CHAVE */
/*CHAVE(I)*/ AND N.SEQUENCIAL_NOTA_ENTRADA = DECODE(:CHAVE, 0, N.SEQUENCIAL_NOTA_ENTRADA, :CHAVE) /*CHAVE(F)*/
/*DATA(I)*/ AND N.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL /*DATA(F)*/
)SQL";

// Insert statement of the cached updates. Null amounts are stored as 0, a supplier or client code
// of 0 is stored as NULL, SENHA falls back to 0 and CONFERIDA falls back to 'N'.
const char* const kInsereNota = R"SQL(INSERT INTO ORVEX_MAT.NOTA_ENTRADA /*PRG #1753*/ (
  SEQUENCIAL_NOTA_ENTRADA, SENHA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ESPECIE, DOCUMENTO,
  NUMERO_COMPLEMENTO, ID_MODELO_DOCUMENTO_EFD, CHAVE_ACESSO_NFE, ID_CONTROLE_TIMBRADO,
  DATA_EMISSAO, DATA_ENTRADA, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_CLIENTE,
  CODIGO_FUNCIONARIO, ID_PROPRIEDADE_RURAL, CODIGO_INDICE, FORMA_PAGAMENTO,
  REGRA_FINANCEIRA_DEVOLUCAO, ORIGEM, SITUACAO, CONFERIDA, IMPORTADA, TIPO_DOCUMENTOS_RELACIONADOS,
  RATEIO_MANUAL, TOTAL_PRODUTOS, VALOR_SERVICO, DESCONTOS, DESPESAS_ACESSORIAS, FRETE, VALOR_IPI,
  SUBSTITUICAO_ICMS, VALOR_IMPOSTO_IMPORTACAO, VALOR_TOTAL, TIPO_FRETE, ID_MODALIDADE_TRANSPORTE,
  PLACA_VEICULO, UF_PLACA, ESPECIE_VOLUMES, QUANTIDADE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO,
  ORIGEM_FRETE, DESTINO_FRETE, UF_DESTINO, NOTA_SAIDA, NOTA_COMPLEMENTO, SERIE_COMPLEMENTO,
  ID_BOLETIM_OCORRENCIA_DEV, ID_RECEPCAO_PRODUTO, ID_ORDEM_COMPRA_ANIMAL, CODIGO_EMPENHO,
  CODIGO_OBJETO_CUSTO, ID_CONTA_CORRENTE_AGENTE, ID_CONTA_CORRENTE_ENTIDADE, ID_CONTRATO,
  SEQUENCIAL_TITULO_PAGAR, VENCIMENTO_PARCELA, CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO,
  OBSERVACOES, VOUCHER, VOUCHER_UTILIZADO)
VALUES (
  :SEQUENCIAL_NOTA_ENTRADA, NVL(:SENHA, 0), :CODIGO_EMPRESA, :NOTA_ENTRADA, :SERIE, :ESPECIE,
  :DOCUMENTO, :NUMERO_COMPLEMENTO, :ID_MODELO_DOCUMENTO_EFD, :CHAVE_ACESSO_NFE,
  :ID_CONTROLE_TIMBRADO, :DATA_EMISSAO, :DATA_ENTRADA, :SEQUENCIAL_CATEGORIA_ENTRADA,
  DECODE(:CODIGO_FORNECEDOR, 0, NULL, :CODIGO_FORNECEDOR),
  DECODE(:CODIGO_CLIENTE, 0, NULL, :CODIGO_CLIENTE), :CODIGO_FUNCIONARIO, :ID_PROPRIEDADE_RURAL,
  :CODIGO_INDICE, :FORMA_PAGAMENTO, :REGRA_FINANCEIRA_DEVOLUCAO, :ORIGEM, :SITUACAO,
  NVL(:CONFERIDA, 'N'), :IMPORTADA, :TIPO_DOCUMENTOS_RELACIONADOS, :RATEIO_MANUAL,
  NVL(:TOTAL_PRODUTOS, 0), NVL(:VALOR_SERVICO, 0), NVL(:DESCONTOS, 0),
  NVL(:DESPESAS_ACESSORIAS, 0), NVL(:FRETE, 0), NVL(:VALOR_IPI, 0), NVL(:SUBSTITUICAO_ICMS, 0),
  :VALOR_IMPOSTO_IMPORTACAO, :VALOR_TOTAL, :TIPO_FRETE, :ID_MODALIDADE_TRANSPORTE, :PLACA_VEICULO,
  :UF_PLACA, :ESPECIE_VOLUMES, :QUANTIDADE_VOLUMES, :PESO_BRUTO, :PESO_LIQUIDO, :ORIGEM_FRETE,
  :DESTINO_FRETE, :UF_DESTINO, :NOTA_SAIDA, :NOTA_COMPLEMENTO, :SERIE_COMPLEMENTO,
  :ID_BOLETIM_OCORRENCIA_DEV, :ID_RECEPCAO_PRODUTO, :ID_ORDEM_COMPRA_ANIMAL, :CODIGO_EMPENHO,
  :CODIGO_OBJETO_CUSTO, :ID_CONTA_CORRENTE_AGENTE, :ID_CONTA_CORRENTE_ENTIDADE, :ID_CONTRATO,
  :SEQUENCIAL_TITULO_PAGAR, :VENCIMENTO_PARCELA, :CODIGO_TIPO_LIGACAO, :CODIGO_GRUPO_TENSAO,
  :OBSERVACOES, :VOUCHER, :VOUCHER_UTILIZADO)
)SQL";

// Update statement keyed on the row's old sequence number. The access key is replaced only when
// IMPRIME_NOTA is 0 and the stored row is not imported; otherwise the column keeps its value. A
// client code of 0 becomes NULL, and null amounts, including the total, become 0.
const char* const kAlteraNota = R"SQL(UPDATE ORVEX_MAT.NOTA_ENTRADA /*PRG #1753*/
   SET
  CODIGO_EMPRESA = :CODIGO_EMPRESA,
  NOTA_ENTRADA = :NOTA_ENTRADA,
  SERIE = :SERIE,
  ESPECIE = :ESPECIE,
  DOCUMENTO = :DOCUMENTO,
  NUMERO_COMPLEMENTO = :NUMERO_COMPLEMENTO,
  ID_MODELO_DOCUMENTO_EFD = :ID_MODELO_DOCUMENTO_EFD,
  CHAVE_ACESSO_NFE = CASE WHEN :IMPRIME_NOTA = 0 AND NVL(IMPORTADA, 0) <> 1 THEN :CHAVE_ACESSO_NFE ELSE CHAVE_ACESSO_NFE END,
  ID_CONTROLE_TIMBRADO = :ID_CONTROLE_TIMBRADO,
  DATA_EMISSAO = :DATA_EMISSAO,
  DATA_ENTRADA = :DATA_ENTRADA,
  SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA,
  CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR,
  CODIGO_CLIENTE = DECODE(:CODIGO_CLIENTE, 0, NULL, :CODIGO_CLIENTE),
  CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO,
  SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA,
  ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL,
  CODIGO_INDICE = :CODIGO_INDICE,
  FORMA_PAGAMENTO = :FORMA_PAGAMENTO,
  REGRA_FINANCEIRA_DEVOLUCAO = :REGRA_FINANCEIRA_DEVOLUCAO,
  ORIGEM = :ORIGEM,
  SITUACAO = :SITUACAO,
  CONFERIDA = NVL(:CONFERIDA, 'N'),
  IMPORTADA = :IMPORTADA,
  TIPO_DOCUMENTOS_RELACIONADOS = :TIPO_DOCUMENTOS_RELACIONADOS,
  RATEIO_MANUAL = :RATEIO_MANUAL,
  TOTAL_PRODUTOS = NVL(:TOTAL_PRODUTOS, 0),
  VALOR_SERVICO = NVL(:VALOR_SERVICO, 0),
  DESCONTOS = NVL(:DESCONTOS, 0),
  DESPESAS_ACESSORIAS = NVL(:DESPESAS_ACESSORIAS, 0),
  FRETE = NVL(:FRETE, 0),
  VALOR_IPI = NVL(:VALOR_IPI, 0),
  SUBSTITUICAO_ICMS = NVL(:SUBSTITUICAO_ICMS, 0),
  VALOR_IMPOSTO_IMPORTACAO = :VALOR_IMPOSTO_IMPORTACAO,
  VALOR_TOTAL = NVL(:VALOR_TOTAL, 0),
  TIPO_FRETE = :TIPO_FRETE,
  ID_MODALIDADE_TRANSPORTE = :ID_MODALIDADE_TRANSPORTE,
  PLACA_VEICULO = :PLACA_VEICULO,
  UF_PLACA = :UF_PLACA,
  ESPECIE_VOLUMES = :ESPECIE_VOLUMES,
  QUANTIDADE_VOLUMES = :QUANTIDADE_VOLUMES,
  PESO_BRUTO = :PESO_BRUTO,
  PESO_LIQUIDO = :PESO_LIQUIDO,
  ORIGEM_FRETE = :ORIGEM_FRETE,
  DESTINO_FRETE = :DESTINO_FRETE,
  UF_DESTINO = :UF_DESTINO,
  NOTA_SAIDA = :NOTA_SAIDA,
  NOTA_COMPLEMENTO = :NOTA_COMPLEMENTO,
  SERIE_COMPLEMENTO = :SERIE_COMPLEMENTO,
  ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV,
  ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO,
  ID_ORDEM_COMPRA_ANIMAL = :ID_ORDEM_COMPRA_ANIMAL,
  CODIGO_EMPENHO = :CODIGO_EMPENHO,
  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,
  ID_CONTA_CORRENTE_AGENTE = :ID_CONTA_CORRENTE_AGENTE,
  ID_CONTA_CORRENTE_ENTIDADE = :ID_CONTA_CORRENTE_ENTIDADE,
  ID_CONTRATO = :ID_CONTRATO,
  SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,
  VENCIMENTO_PARCELA = :VENCIMENTO_PARCELA,
  CODIGO_TIPO_LIGACAO = :CODIGO_TIPO_LIGACAO,
  CODIGO_GRUPO_TENSAO = :CODIGO_GRUPO_TENSAO,
  OBSERVACOES = :OBSERVACOES,
  USUARIO_BAIXA_DIVERGENCIA = :USUARIO_BAIXA_DIVERGENCIA,
  DATA_BAIXA_DIVERGENCIA = :DATA_BAIXA_DIVERGENCIA,
  JUSTIFICATIVA_BAIXA_DIVERGEN = :JUSTIFICATIVA_BAIXA_DIVERGEN
 WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA
)SQL";

// Splits a statement into lines and drops the trailing empty ones. The raw literals end in a
// newline, so without this each list would end in a blank line.
QStringList Linhas(const char* texto) {
    QStringList l = QString::fromUtf8(texto).split(QLatin1Char('\n'));
    while (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// Drops the time of day by flooring the day count: 45123.75 becomes 45123.
TDateTime SemHora(TDateTime d) { return std::floor(d); }

// The colour names the status procedure answers.
TColor CorPorNome(const QString& nome) {
    // Built once, on first use. Names are matched after trimming and lowercasing, so " clRed "
    // gives clRed. An unknown or empty name falls back to clWindowText.
    static const QHash<QString, TColor> cores{
        {QStringLiteral("clblack"), clBlack},   {QStringLiteral("clmaroon"), clMaroon},
        {QStringLiteral("clgreen"), clGreen},   {QStringLiteral("clolive"), clOlive},
        {QStringLiteral("clnavy"), clNavy},     {QStringLiteral("clpurple"), clPurple},
        {QStringLiteral("clteal"), clTeal},     {QStringLiteral("clgray"), clGray},
        {QStringLiteral("clsilver"), clSilver}, {QStringLiteral("clred"), clRed},
        {QStringLiteral("cllime"), clLime},     {QStringLiteral("clyellow"), clYellow},
        {QStringLiteral("clblue"), clBlue},     {QStringLiteral("clfuchsia"), clFuchsia},
        {QStringLiteral("claqua"), clAqua},     {QStringLiteral("clwhite"), clWhite},
        {QStringLiteral("clwindowtext"), clWindowText},
    };
    return cores.value(nome.trimmed().toLower(), clWindowText);
}

// Creates a component with the given owner, which frees it later, and gives it a component name.
template <class T> T* Novo(TComponent* owner, const QString& nome) {
    T* c = new T(owner);
    c->SetName(nome);
    return c;
}

// Same as Novo, and also places the control inside parent.
template <class T> T* Controle(TComponent* owner, TWinControl* parent, const QString& nome) {
    T* c = Novo<T>(owner, nome);
    c->Parent = parent;
    return c;
}

// A query on the Data_Base alias that holds the given lines as its SQL.
TQuery* Consulta(TComponent* owner, const QString& nome, const QStringList& sql) {
    auto* q = Novo<TQuery>(owner, nome);
    q->DatabaseName = QStringLiteral("Data_Base");
    q->SQL->Assign(sql);
    return q;
}

// Shown by FormCreate when the unified screen setting is 1.
const QString kMsgTelaDesativada = QStringLiteral(
    "É necessário configurar o sistema para ativar a utilização da tela! Desative o parâmetro \"Ativa Nota de "
    "Entrada Unificada\" nas Configurações do Sistema!\" ");
// Shown by the pre-delete check when a delivered purchase order names the invoice.
const QString kMsgOrdemCompra = QStringLiteral(
    "NÃO FOI POSSÍVEL EXCLUIR A NOTA PORQUE POSSUI ORDEM DE COMPRA. EXCLUA A ORDEM DE COMPRA ANTES DE EXCLUIR A NOTA");

}  // namespace

// Creates the register and records it in the global pointer that the destructor later clears.
TF_Nota_Entrada* CriaNotaEntrada(TComponent* owner) {
    F_Nota_Entrada = new TF_Nota_Entrada(owner);
    return F_Nota_Entrada;
}

TF_Nota_Entrada::TF_Nota_Entrada(TComponent* owner) : TF_EntryGrid2(owner) {
    SetName(QStringLiteral("F_Nota_Entrada"));
    Caption = QStringLiteral("Notas Entrada");

    // The list query keeps its edits as cached updates, and the three statements below are
    // assigned to its update object.
    Q_Nota_Entrada = Consulta(this, QStringLiteral("Q_Nota_Entrada"), Linhas(kListaNotas));
    Q_Nota_Entrada->CachedUpdates = true;
    Upd_Nota_Entrada = Novo<TUpdateSQL>(this, QStringLiteral("Upd_Nota_Entrada"));
    Upd_Nota_Entrada->InsertSQL->Assign(Linhas(kInsereNota));
    Upd_Nota_Entrada->ModifySQL->Assign(Linhas(kAlteraNota));
    Upd_Nota_Entrada->DeleteSQL->Assign(QStringList{
        QStringLiteral("DELETE FROM ORVEX_MAT.NOTA_ENTRADA /*PRG #1753*/"),
        QStringLiteral(" WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA")});
    Q_Nota_Entrada->UpdateObject = Upd_Nota_Entrada;
    // Dataset events go to member handlers. The lambdas capture this, and that holds only because
    // the form owns the query and frees it along with itself.
    Q_Nota_Entrada->BeforeOpen = [this](TDataSet* d) { Q_Nota_EntradaBeforeOpen(d); };
    Q_Nota_Entrada->AfterOpen = [this](TDataSet* d) { Q_Nota_EntradaAfterOpen(d); };
    Q_Nota_Entrada->AfterInsert = [this](TDataSet* d) { Q_Nota_EntradaAfterInsert(d); };
    Q_Nota_Entrada->BeforePost = [this](TDataSet* d) { Q_Nota_EntradaBeforePost(d); };
    Q_Nota_Entrada->AfterPost = [this](TDataSet* d) { Q_Nota_EntradaAfterPost(d); };
    Q_Nota_Entrada->BeforeDelete = [this](TDataSet* d) { Q_Nota_EntradaBeforeDelete(d); };
    // FormCreate also hands this data source to the header editor, so the list and the editor
    // share one current row.
    DS_Nota_Entrada = Novo<TDataSource>(this, QStringLiteral("DS_Nota_Entrada"));
    DS_Nota_Entrada->DataSet = Q_Nota_Entrada;

    // Filter panel.
    Panel_Filtro = Controle<TPanel>(this, this, QStringLiteral("Panel_Filtro"));
    Panel_Filtro->Align = alTop;
    // Lists only the companies the session is allowed, plus a row with code 0 named '<Todas>'.
    // Code 0 reaches the list query's company DECODE, which then matches every company. Codes are
    // padded to two digits, so company 3 reads "(03) " before its name.
    Q_Empresa = Consulta(this, QStringLiteral("Q_Empresa"), QStringList{
        QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM ("),
        QStringLiteral("SELECT E.CODIGO_EMPRESA, '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL"),
        QStringLiteral("  FROM ORVEX_FIS.EMPRESA E"),
        QStringLiteral(" WHERE ORVEX.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT 0 CODIGO_EMPRESA, '<Todas>' RAZAO_SOCIAL FROM DUAL)"),
        QStringLiteral(" ORDER BY RAZAO_SOCIAL")});
    DSEmpresa = Novo<TDataSource>(this, QStringLiteral("DSEmpresa"));
    DSEmpresa->DataSet = Q_Empresa;
    Combo_Empresa = Controle<TDBLookupComboBox>(this, Panel_Filtro, QStringLiteral("Combo_Empresa"));
    Combo_Empresa->ListSource = DSEmpresa;
    Combo_Empresa->KeyField = QStringLiteral("CODIGO_EMPRESA");
    Combo_Empresa->ListField = QStringLiteral("RAZAO_SOCIAL");
    // Picking a company reloads the list at once; see Combo_EmpresaCloseUp.
    Combo_Empresa->OnCloseUp = [this](TObject* s) { Combo_EmpresaCloseUp(s); };
    DataInicialEd = Controle<TcxDateEdit>(this, Panel_Filtro, QStringLiteral("DataInicialEd"));
    DataFinalEd = Controle<TcxDateEdit>(this, Panel_Filtro, QStringLiteral("DataFinalEd"));
    // Turns the entry-date filter on and off. It starts checked, so the first list is limited by
    // date.
    CheckBox6 = Controle<TCheckBox>(this, Panel_Filtro, QStringLiteral("CheckBox6"));
    CheckBox6->Caption = QStringLiteral("Entrada");
    CheckBox6->Checked = true;
    CheckBox6->OnClick = [this](TObject* s) { CheckBox6Click(s); };
    // The status boxes start checked with placeholder captions. FormShow replaces each caption and
    // font colour with what the status procedure returns.
    auto status = [this](const QString& nome, const QString& caption) {
        auto* c = Controle<TCheckBox>(this, Panel_Filtro, nome);
        c->Caption = caption;
        c->Checked = true;
        return c;
    };
    CkbAbertas = status(QStringLiteral("CkbAbertas"), QStringLiteral("* Abertas"));
    CkbAdvertencia = status(QStringLiteral("CkbAdvertencia"), QStringLiteral("* Advertências"));
    CkbDivergentes = status(QStringLiteral("CkbDivergentes"), QStringLiteral("* Divergentes"));
    CkbCanceladas = status(QStringLiteral("CkbCanceladas"), QStringLiteral("* Canceladas"));
    CkbDenegadas = status(QStringLiteral("CkbDenegadas"), QStringLiteral("* Denegadas"));
    CkbFechadas = status(QStringLiteral("CkbFechadas"), QStringLiteral("* Fechadas"));
    // Runs the search; the F9 menu entry clicks it as well.
    b_executa = Controle<TSpeedButton>(this, Panel_Filtro, QStringLiteral("b_executa"));
    b_executa->OnClick = [this](TObject* s) { b_executaClick(s); };
    Label5 = Controle<TLabel>(this, Panel_Filtro, QStringLiteral("Label5"));
    Label5->Caption = QStringLiteral(
        "* Essas descrições e cores são preenchidas em tempo de execução padronizando  a descrição de todas as telas "
        "que possuem esses filtros");
    Label5->Visible = false;
    // Where the filter controls sit: the company and the entry dates on the
    // first line, the status boxes on the second.
    Width = 1000;
    Height = 600;
    // Fixed layout: the first row sits at y 6 and the status row at y 34, both inside the 58-pixel
    // panel.
    Panel_Filtro->Height = 58;
    Combo_Empresa->SetBounds(8, 6, 300, 21);
    CheckBox6->SetBounds(318, 8, 70, 17);
    DataInicialEd->SetBounds(392, 6, 100, 21);
    DataFinalEd->SetBounds(498, 6, 100, 21);
    b_executa->SetBounds(606, 4, 70, 25);
    // The status boxes step 124 pixels apart, so their left edges are 8, 132, 256, 380, 504 and
    // 628.
    int esquerda = 8;
    for (TCheckBox* c : {CkbAbertas, CkbAdvertencia, CkbDivergentes, CkbCanceladas, CkbDenegadas, CkbFechadas}) {
        c->SetBounds(esquerda, 34, 120, 17);
        esquerda += 124;
    }

    // Tool bar and menu.
    B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
    // Printing is hidden on this screen, both on the tool bar and in the menu.
    B_Print->Visible = false;
    Imprime1->Visible = false;
    Permisses1->Visible = false;
    BtneDoc = CriaBotao(this, ToolBar1, QStringLiteral("BtneDoc"), QStringLiteral("e&Doc"),
                        QStringLiteral("Abrir gerenciador eDoc"));
    btnImportaXML = CriaBotao(this, ToolBar1, QStringLiteral("btnImportaXML"), QStringLiteral("&Importa XML"),
                              QStringLiteral("Importa Nota atraves do Arquivo XML "));
    ExecutaConsulta1 = CriaItem(PopupMenu1, QStringLiteral("ExecutaConsulta1"), QStringLiteral("Executa Consulta"),
                                QStringLiteral("F9"));
    ExecutaConsulta1->OnClick = [this](TObject* s) { ExecutaConsulta1Click(s); };
    // Menu entries tied to the eDoc and XML buttons created just above.
    eDoc1 = CriaItem(PopupMenu1, QStringLiteral("eDoc1"), QStringLiteral("eDoc"), {}, BtneDoc);
    ImportaXML1 = CriaItem(PopupMenu1, QStringLiteral("ImportaXML1"), QStringLiteral("Importa XML"), {}, btnImportaXML);

    // The grid is read-only; rows change only through the header editor.
    DBGrid1 = Controle<TDBGrid>(this, this, QStringLiteral("DBGrid1"));
    DBGrid1->Align = alClient;
    DBGrid1->DataSource = DS_Nota_Entrada;
    DBGrid1->ReadOnly = true;
    DBGrid1->TabStop = true;
    // Column order and captions of the list. Each field name must be a column that kListaNotas
    // returns.
    const std::pair<const char*, const char*> colunas[] = {
        {"CODIGO_EMPRESA", "Emp."},
        {"CODIGO_MODELO_DOCUMENTO", "Mod."},
        {"ESPECIE", "Esp."},
        {"SERIE", "Série"},
        {"NOTA_ENTRADA", "Documento"},
        {"DESC_SITUACAO", "Situação"},
        {"DESC_FORMA_EMISSAO", "Modo"},
        {"SEQUENCIAL_CATEGORIA_ENTRADA", "Categoria"},
        {"CODIGO_CLIENTE_FORNECEDOR", "Remetente"},
        {"NOME_CLIENTE_FORNECEDOR", "Razão Social"},
        {"DATA_EMISSAO", "Emissão"},
        {"DATA_ENTRADA", "Entrada"},
        {"VALOR_TOTAL", "Valor Total"},
        {"CRIACAO", "Criação"},
    };
    for (const auto& [campo, titulo] : colunas) {
        TColumn* c = DBGrid1->Columns.Add();
        c->FieldName = QString::fromUtf8(campo);
        c->Title.Caption = QString::fromUtf8(titulo);
    }
    DBGrid1->OnDblClick = [this](TObject* s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };
    // Cells are coloured by invoice status; see DBGrid1DrawColumnCell.
    DBGrid1->OnDrawColumnCell = [this](TObject* s, const TRect& r, int dc, TColumn* c, TGridDrawState st) {
        DBGrid1DrawColumnCell(s, r, dc, c, st);
    };
    Grid = DBGrid1;

    // Statements of the screen.
    SP_DESCRICAO_SITUACAO_TELAS = Novo<TStoredProc>(this, QStringLiteral("SP_DESCRICAO_SITUACAO_TELAS"));
    SP_DESCRICAO_SITUACAO_TELAS->DatabaseName = QStringLiteral("Data_Base");
    SP_DESCRICAO_SITUACAO_TELAS->StoredProcName = QStringLiteral("ORVEX_NFE.DESCRICAO_SITUACAO_TELAS");
    SP_DESCRICAO_SITUACAO_TELAS->Params.CreateParam(ftString, QStringLiteral("SITUACAO"), ptInputOutput);
    SP_DESCRICAO_SITUACAO_TELAS->Params.CreateParam(ftString, QStringLiteral("COR_LABEL"), ptOutput);
    // Read in FormShow for the company of the current list row.
    qryFluxoEntrada = Consulta(this, QStringLiteral("qryFluxoEntrada"), QStringList{
        QStringLiteral("select fluxo_entrada from orvex_ven.parametros where codigo_empresa = :p_codigo_empresa")});
    // Reopened after every open of the list, for the chosen company or the session's company.
    Q_NotaEntradaParametro = Consulta(this, QStringLiteral("Q_NotaEntradaParametro"), QStringList{
        QStringLiteral("select mascara_numero_documento, permite_varias_ordens_compra"),
        QStringLiteral("  from orvex_mat.nota_entrada_parametros"),
        QStringLiteral(" where codigo_empresa = :codigo_empresa")});
    // CALCULO_FATURAMENTO is kept by FormShow, and CODIGO_PAIS_EMPRESA decides in
    // Q_Nota_EntradaAfterOpen whether the document mask applies.
    Q_ConfigOrvex = Consulta(this, QStringLiteral("Q_ConfigOrvex"), QStringList{
        QStringLiteral("SELECT CODIGO_PAIS_EMPRESA, CALCULO_FATURAMENTO FROM ORVEX.CONFIG_ORVEX")});
    // The origin-invoice lookup belongs to the pre-save checks, which give it its text.
    Q_BuscaNFOrigem = Consulta(this, QStringLiteral("Q_BuscaNFOrigem"), QStringList{});
    RDprint = Novo<TRDprint>(this, QStringLiteral("RDprint"));
    PrintDialog1 = Novo<TPrintDialog>(this, QStringLiteral("PrintDialog1"));
    TimerFechaTela = Novo<TTimer>(this, QStringLiteral("TimerFechaTela"));
    TimerFechaTela->Enabled = false;
    // One-shot close: the handler disables the timer before Close, so it fires once.
    TimerFechaTela->Interval = 1;
    TimerFechaTela->OnTimer = [this](TObject*) {
        TimerFechaTela->Enabled = false;
        Close();
    };

    // The handlers are assigned before DoCreate, which comes last because FormCreate uses the
    // queries, controls and timer built above.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    DoCreate();
}

TF_Nota_Entrada::~TF_Nota_Entrada() {
    if (F_Nota_Entrada == this) F_Nota_Entrada = nullptr;
}

// Starts from an active screen, then reads ATIVA_NOTA_ENTRADA_UNIFICADA. Only a non-null 1 turns
// the screen off, so a missing setting keeps it working. When the screen is off, the flag becomes
// 0, MainTable and both dialogs are never created, and FormShow and FormDestroy return at once.
void TF_Nota_Entrada::FormCreate(TObject* Sender) {
    TF_EntryGrid2::FormCreate(Sender);
    vAtivaCadNotaEntrada = 1;
    const Variant unificada = RetornaConfiguracao(QStringLiteral("ATIVA_NOTA_ENTRADA_UNIFICADA"));
    if (!VarIsNull(unificada) && VarToInt(unificada) == 1) {
        vAtivaCadNotaEntrada = 0;
        MessageDlg(kMsgTelaDesativada, mtError, {mbOK});
        // The close request waits for the screen to be shown.
        TimerFechaTela->Enabled = true;
        return;
    }
    // Hands the list query to the base grid class as its main table.
    MainTable = Q_Nota_Entrada;
    // The editor and the XML dialog are owned by this form. FormDestroy frees them only while that
    // is still so.
    F_Nota_Entrada_Detalhe = new TF_Nota_Entrada_Detalhe(this, DS_Nota_Entrada);
    F_Dados_XML = new TF_Dados_XML(this);
}

// Runs only for an active screen. Company, status flags, key and date window are all given to the
// list query before the base show handler runs.
void TF_Nota_Entrada::FormShow(TObject* Sender) {
    if (vAtivaCadNotaEntrada != 1) return;
    Q_ConfigOrvex->Close();
    Q_ConfigOrvex->Open();
    // Kept for the rest of the screen's life; it is read only here, once per show.
    vCalculoFaturamento = Q_ConfigOrvex->FieldByName(QStringLiteral("CALCULO_FATURAMENTO"))->AsString();

    const std::pair<const char*, TCheckBox*> caixas[] = {
        {"D", CkbAbertas}, {"V", CkbAdvertencia}, {"I", CkbDivergentes},
        {"C", CkbCanceladas}, {"R", CkbDenegadas}, {"F", CkbFechadas},
    };
    // Each status code is sent to the procedure, and the caption and colour it returns go on the
    // matching box.
    for (const auto& [codigo, caixa] : caixas) {
        SP_DESCRICAO_SITUACAO_TELAS->ParamByName(QStringLiteral("SITUACAO"))->AsString = QString::fromLatin1(codigo);
        SP_DESCRICAO_SITUACAO_TELAS->ExecProc();
        caixa->Caption = SP_DESCRICAO_SITUACAO_TELAS->ParamByName(QStringLiteral("SITUACAO"))->AsString();
        caixa->Font.Color = CorPorNome(SP_DESCRICAO_SITUACAO_TELAS->ParamByName(QStringLiteral("COR_LABEL"))->AsString());
    }

    Q_Empresa->Close();
    Q_Empresa->Open();
    // Puts the combo and the company list on the session's current company, so EmpresaEscolhida
    // returns it.
    PosicionaEmpresa(RetornaEmpresaAtual());

    // The default window is the last 60 days up to the server's date. With the server at day
    // 45123, the list covers days 45063 through 45123.
    const TDateTime hoje = SemHora(DataServidor());
    DataInicialEd->Date = hoje - 60;
    DataFinalEd->Date = hoje;

    // A closed or empty company list gives 0 here, and the list query reads 0 as every company.
    Q_Nota_Entrada->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = EmpresaEscolhida();
    for (const char* flag : {"ABERTA", "DIVERGENTE", "FECHADA", "ADVERTENCIA", "CANCELADA", "DENEGADA"})
        Q_Nota_Entrada->ParamByName(QString::fromLatin1(flag))->AsString = QStringLiteral("S");
    // A key of 0 leaves the single-invoice block off in Q_Nota_EntradaBeforeOpen.
    Q_Nota_Entrada->ParamByName(QStringLiteral("CHAVE"))->AsFloat = 0;
    Q_Nota_Entrada->ParamByName(QStringLiteral("DATA_INICIAL"))->AsDate = hoje - 60;
    Q_Nota_Entrada->ParamByName(QStringLiteral("DATA_FINAL"))->AsDate = hoje;

    TF_EntryGrid2::FormShow(Sender);

    // Turns the supply flag on at show; FormDestroy sets it back to 0.
    ExecutaSuprimento(1);

    // The entry flow is read for the company of the current list row. It stays empty when the list
    // or the parameter row is empty.
    vFluxoEntrada.clear();
    if (!Q_Nota_Entrada->IsEmpty()) {
        qryFluxoEntrada->Close();
        qryFluxoEntrada->ParamByName(QStringLiteral("p_codigo_empresa"))->AsFloat =
            Q_Nota_Entrada->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
        qryFluxoEntrada->Open();
        if (!qryFluxoEntrada->IsEmpty())
            vFluxoEntrada = qryFluxoEntrada->FieldByName(QStringLiteral("fluxo_entrada"))->AsString();
    }
    v_AprovacaoTituloPagar = 0;

    // NFe settings are read for the session's current company, which can differ from the company
    // chosen in the combo.
    auto q = NovaConsulta(QStringLiteral(
        "SELECT /*PRG#1753*/ UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR FROM ORVEX_VEN.PARAMETROS "
        "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = RetornaEmpresaAtual();
    q->Open();
    utiliza_nfe = q->FieldByName(QStringLiteral("UTILIZA_NFE"))->AsInteger();
    tipo_ambiente = q->FieldByName(QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE"))->AsInteger();
    tipo_emissor = q->FieldByName(QStringLiteral("TIPO_EMISSOR"))->AsInteger();
}

// Does nothing for a screen turned off at creation. Otherwise it runs the base handler, resets the
// supply flag, and frees each dialog only while this form still owns it, clearing its global
// pointer.
void TF_Nota_Entrada::FormDestroy(TObject* Sender) {
    if (vAtivaCadNotaEntrada != 1) return;
    TF_EntryGrid2::FormDestroy(Sender);
    ExecutaSuprimento(0);
    if (F_Nota_Entrada_Detalhe && F_Nota_Entrada_Detalhe->Owner() == this) {
        F_Nota_Entrada_Detalhe->Free();
        F_Nota_Entrada_Detalhe = nullptr;
    }
    if (F_Dados_XML && F_Dados_XML->Owner() == this) {
        F_Dados_XML->Free();
        F_Dados_XML = nullptr;
    }
}

// Runs an anonymous PL/SQL block that sets the package's supply flag and commits. The integer is
// written into the text, so 1 yields set_nota_suprimento(1).
void TF_Nota_Entrada::ExecutaSuprimento(int valor) {
    auto q = NovaConsulta();
    q->SQL->Add(QStringLiteral("begin"));
    q->SQL->Add(QStringLiteral("  Orvex_mat.pkg_nota_entrada.set_nota_suprimento(%1);").arg(valor));
    q->SQL->Add(QStringLiteral("  commit;"));
    q->SQL->Add(QStringLiteral("end;"));
    q->ExecSQL();
}

// Code of the company row under the list's cursor. It is 0 when the list is closed or empty, the
// same value the '<Todas>' row carries.
double TF_Nota_Entrada::EmpresaEscolhida() const {
    if (!Q_Empresa->Active() || Q_Empresa->IsEmpty()) return 0;
    return Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
}

// The combo has no field of its own: its key and the list's current row move together.
void TF_Nota_Entrada::PosicionaEmpresa(const Variant& codigo) {
    // Sets the combo key and moves the list to the same code. When the list is closed, only the
    // key changes.
    Combo_Empresa->KeyValue = codigo;
    if (Q_Empresa->Active()) Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), codigo);
}

// Reopens the list with every filter read from the screen. The query is closed first so the new
// parameter values take effect. Each status box sends 'S' or 'N', and the key goes back to 0 so
// the single-invoice block stays off.
void TF_Nota_Entrada::b_executaClick(TObject*) {
    Q_Nota_Entrada->Close();
    Q_Nota_Entrada->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = EmpresaEscolhida();
    auto flag = [](TCheckBox* c) { return c->Checked() ? QStringLiteral("S") : QStringLiteral("N"); };
    Q_Nota_Entrada->ParamByName(QStringLiteral("ABERTA"))->AsString = flag(CkbAbertas);
    Q_Nota_Entrada->ParamByName(QStringLiteral("DIVERGENTE"))->AsString = flag(CkbDivergentes);
    Q_Nota_Entrada->ParamByName(QStringLiteral("FECHADA"))->AsString = flag(CkbFechadas);
    Q_Nota_Entrada->ParamByName(QStringLiteral("ADVERTENCIA"))->AsString = flag(CkbAdvertencia);
    Q_Nota_Entrada->ParamByName(QStringLiteral("CANCELADA"))->AsString = flag(CkbCanceladas);
    Q_Nota_Entrada->ParamByName(QStringLiteral("DENEGADA"))->AsString = flag(CkbDenegadas);
    Q_Nota_Entrada->ParamByName(QStringLiteral("CHAVE"))->AsFloat = 0;
    // An empty date edit clears its parameter but keeps the ftDate type. A filled date edit is
    // sent without its time of day.
    auto data = [this](TcxDateEdit* e, const QString& nome) {
        TParam* p = Q_Nota_Entrada->ParamByName(nome);
        if (VarIsNull(e->EditValue())) {
            p->DataType = ftDate;
            p->Clear();
        } else {
            p->AsDate = SemHora(e->Date());
        }
    };
    data(DataInicialEd, QStringLiteral("DATA_INICIAL"));
    data(DataFinalEd, QStringLiteral("DATA_FINAL"));
    Q_Nota_Entrada->Open();
}

void TF_Nota_Entrada::ExecutaConsulta1Click(TObject*) {
    // The menu shortcut does nothing while the search button is disabled.
    if (b_executa->Enabled()) b_executa->Click();
}

// Reloads the list for the new company only. The status, key and date parameters keep the values
// of the last search.
void TF_Nota_Entrada::Combo_EmpresaCloseUp(TObject*) {
    PosicionaEmpresa(Combo_Empresa->KeyValue());
    Q_Nota_Entrada->Close();
    Q_Nota_Entrada->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = EmpresaEscolhida();
    Q_Nota_Entrada->Open();
}

// Checking the box restores the last-60-days window. Unchecking it empties and disables both
// dates, and Q_Nota_EntradaBeforeOpen then leaves the date block out.
void TF_Nota_Entrada::CheckBox6Click(TObject*) {
    if (CheckBox6->Checked()) {
        DataInicialEd->Enabled = true;
        DataFinalEd->Enabled = true;
        const TDateTime hoje = SemHora(DataServidor());
        DataInicialEd->Date = hoje - 60;
        DataFinalEd->Date = hoje;
    } else {
        DataInicialEd->EditValue = Variant();
        DataFinalEd->EditValue = Variant();
        DataInicialEd->Enabled = false;
        DataFinalEd->Enabled = false;
    }
}

// A double-click on a row acts like the edit button.
void TF_Nota_Entrada::DBGrid1DblClick(TObject*) { B_Altera->Click(); }

void TF_Nota_Entrada::DBGrid1TitleClick(TColumn* Column) { OnCliqueTitulo(Column); }

// A selected cell in the focused grid is drawn in white. Any other cell takes the font colour of
// the status box matching the current row's SITUACAO. A status with no box, or a missing SITUACAO
// column, keeps the canvas colour as it was. The default drawing then paints the cell.
void TF_Nota_Entrada::DBGrid1DrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column,
                                            TGridDrawState State) {
    if ((State & gdSelected) && DBGrid1->Focused()) {
        DBGrid1->Canvas.Font.Color = clWhite;
    } else {
        TField* f = Q_Nota_Entrada->FindField(QStringLiteral("SITUACAO"));
        const QString s = f ? f->AsString() : QString();
        TCheckBox* caixa = nullptr;
        if (s == QLatin1String("D")) caixa = CkbDivergentes;
        else if (s == QLatin1String("A")) caixa = CkbAbertas;
        else if (s == QLatin1String("F")) caixa = CkbFechadas;
        else if (s == QLatin1String("V")) caixa = CkbAdvertencia;
        else if (s == QLatin1String("C")) caixa = CkbCanceladas;
        else if (s == QLatin1String("R")) caixa = CkbDenegadas;
        if (caixa) DBGrid1->Canvas.Font.Color = caixa->Font.Color;
    }
    DBGrid1->DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

// New invoice: the company edit, its button and both dates are unlocked again, because editing and
// posting lock them. The editor then starts the insert on the list query.
void TF_Nota_Entrada::B_NovoClick(TObject*) {
    auto* d = F_Nota_Entrada_Detalhe;
    d->DBEdit5->Enabled = true;
    d->DBEdit5->Color = clWindow;
    d->b_empresa->Enabled = true;
    d->DBDateEdit1->Enabled = true;
    d->DBDateEdit2->Enabled = true;
    TDataSet* t = Q_Nota_Entrada;
    d->NovoRegistro(t);
}

// Edit: the base handler runs first. Then the company edit, its button and the first date are
// locked, while the second date is left as it is.
void TF_Nota_Entrada::B_AlteraClick(TObject* Sender) {
    TF_EntryGrid2::B_AlteraClick(Sender);
    auto* d = F_Nota_Entrada_Detalhe;
    d->DBEdit5->Enabled = false;
    d->DBEdit5->Color = clMenu;
    d->b_empresa->Enabled = false;
    d->DBDateEdit1->Enabled = false;
    TDataSet* t = Q_Nota_Entrada;
    d->AlteraRegistro(t);
}

// The base handler runs before the editor's delete. Q_Nota_EntradaBeforeDelete then checks the
// invoice for purchase orders.
void TF_Nota_Entrada::B_ExcluiClick(TObject* Sender) {
    TF_EntryGrid2::B_ExcluiClick(Sender);
    TDataSet* t = Q_Nota_Entrada;
    F_Nota_Entrada_Detalhe->ExcluiRegistro(t);
}

// The DATA block is switched off first, and back on only when the date box is checked and no key
// is set. A nonzero key switches the CHAVE block on. With key 9001 and the box checked, the list
// holds that one invoice whatever its dates. The CHAVE block is not switched off here; with key 0,
// its DECODE matches every row anyway.
void TF_Nota_Entrada::Q_Nota_EntradaBeforeOpen(TDataSet*) {
    AtivaTrechoSQL(Q_Nota_Entrada, {QStringLiteral("DATA")}, false);
    const double chave = Q_Nota_Entrada->ParamByName(QStringLiteral("CHAVE"))->AsFloat();
    if (CheckBox6->Checked() && chave == 0) AtivaTrechoSQL(Q_Nota_Entrada, {QStringLiteral("DATA")}, true);
    if (chave != 0) AtivaTrechoSQL(Q_Nota_Entrada, {QStringLiteral("CHAVE")}, true);
}

// After each open, loads the document parameters of the chosen company, or of the session's
// company when '<Todas>' is chosen, and then sets the field formats.
void TF_Nota_Entrada::Q_Nota_EntradaAfterOpen(TDataSet*) {
    if (!Q_ConfigOrvex->Active()) Q_ConfigOrvex->Open();
    double empresa = EmpresaEscolhida();
    if (empresa == 0) empresa = VarToFloat(RetornaEmpresaAtual());
    Q_NotaEntradaParametro->Close();
    Q_NotaEntradaParametro->ParamByName(QStringLiteral("codigo_empresa"))->AsFloat = empresa;
    Q_NotaEntradaParametro->Open();

    // Only when the configured country code is 5860, the company's document mask is used both to
    // show and to type the document number.
    if (Q_ConfigOrvex->FieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA"))->AsInteger() == 5860) {
        const QString mascara = Q_NotaEntradaParametro->FieldByName(QStringLiteral("mascara_numero_documento"))->AsString();
        TField* numero = Q_Nota_Entrada->FieldByName(QStringLiteral("NOTA_ENTRADA"));
        numero->DisplayFormat = mascara;
        numero->EditMask = mascara;
    }
    // Money columns show two decimals with thousands grouping.
    for (const char* campo : {"TOTAL_PRODUTOS", "DESCONTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_TOTAL", "VALOR_IPI",
                              "VALOR_SERVICO", "VALOR_TITULO"})
        Q_Nota_Entrada->FieldByName(QString::fromLatin1(campo))->DisplayFormat = QStringLiteral("###,###,##0.00");
    // Tax, weight and volume columns use a shorter grouped format.
    for (const char* campo : {"SUBSTITUICAO_ICMS", "PESO_BRUTO", "PESO_LIQUIDO", "QUANTIDADE_VOLUMES"})
        Q_Nota_Entrada->FieldByName(QString::fromLatin1(campo))->DisplayFormat = QStringLiteral(",0.00");
    Q_Nota_Entrada->FieldByName(QStringLiteral("CHAVE_ACESSO_NFE"))->EditMask =
        QStringLiteral("99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_");
}

// Fills a new row before the editor shows it. The sequence number is taken from the database
// sequence at insert time, so a cancelled insert still uses up one value.
void TF_Nota_Entrada::Q_Nota_EntradaAfterInsert(TDataSet* DataSet) {
    auto campo = [DataSet](const char* nome) { return DataSet->FieldByName(QString::fromLatin1(nome)); };
    campo("TIPO_FRETE")->AsString = QStringLiteral("C");
    {
        auto q = NovaConsulta(QStringLiteral("SELECT ORVEX_MAT.SQ_NOTA_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL "));
        q->Open();
        campo("SEQUENCIAL_NOTA_ENTRADA")->AsFloat = q->FieldByName(QStringLiteral("SEQUENCIAL"))->AsFloat();
    }
    if (!Q_Empresa->Active()) Q_Empresa->Open();
    double empresa = EmpresaEscolhida();
    // With '<Todas>' chosen, the new invoice goes to the session's company.
    if (empresa == 0) empresa = VarToFloat(RetornaEmpresaAtual());
    campo("CODIGO_EMPRESA")->AsFloat = empresa;
    {
        auto q = NovaConsulta(QStringLiteral(
            "SELECT E.RAZAO_SOCIAL, E.UF, P.CODIGO_PAIS FROM ORVEX_FIS.EMPRESA E, ORVEX_FIS.PAIS P "
            "WHERE P.ID_PAIS = E.ID_PAIS AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = empresa;
        q->Open();
        // Company name, state and country fill the row's joined columns, which the insert
        // statement does not write.
        campo("RAZAO_SOCIAL_EMPRESA")->Value = q->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->Value();
        campo("UF_EMPRESA")->Value = q->FieldByName(QStringLiteral("UF"))->Value();
        campo("CODIGO_PAIS")->Value = q->FieldByName(QStringLiteral("CODIGO_PAIS"))->Value();
    }
    // Country code 598 presets series 'A'.
    if (campo("CODIGO_PAIS")->AsInteger() == 598) campo("SERIE")->AsString = QStringLiteral("A");
    campo("CONFERIDA")->AsString = QStringLiteral("N");
    campo("DATA_ENTRADA")->AsDateTime = SemHora(DataServidor());
    // SENHA comes from its own sequence, separate from the row's sequence number.
    campo("SENHA")->AsFloat = ProximoSequencial(QStringLiteral("ORVEX_MAT.SQ_SENHA_NOTA"));
    for (const char* nome : {"SUBSTITUICAO_ICMS", "FRETE", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_IPI", "VALOR_SERVICO"})
        campo(nome)->AsFloat = 0;
    // Status 'A' with its caption and origin 'M' match values the list query accepts, so the new
    // row fits the list it was added to.
    campo("SITUACAO")->AsString = QStringLiteral("A");
    campo("DESCRICAO_SITUACAO")->AsString = QStringLiteral("ABERTA");
    campo("ORIGEM")->AsString = QStringLiteral("M");
    // A new invoice has no transfers, which matches the count the list query returns for it.
    campo("TRANSFERENCIA")->AsInteger = 0;
    campo("CODIGO_INDICE")->AsInteger = 1;
    campo("IMPORTADA")->AsInteger = 0;
    campo("TIPO_DOCUMENTOS_RELACIONADOS")->AsString = QStringLiteral("NE");
    for (const char* nome : {"RATEIO_MANUAL", "VOUCHER", "VOUCHER_UTILIZADO"}) campo(nome)->AsInteger = 0;
}

// Runs the pre-save checks on every post, whether insert or edit.
void TF_Nota_Entrada::Q_Nota_EntradaBeforePost(TDataSet* DataSet) { ValidaNotaEntradaAntesGravar(DataSet); }

// The chain before a header row is posted. So far it holds the category
// checks; the other checks of the chain join it in their place.
void TF_Nota_Entrada::ValidaNotaEntradaAntesGravar(TDataSet* DataSet) {
    const Variant categoria = DataSet->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))->GetAsVariant();
    // Shows the refusal, moves focus back to the editor's category edit when the editor is visible
    // and the edit can take focus, then calls Abort.
    auto recusaCategoria = [](const QString& texto) {
        MessageDlg(texto, mtError, {mbOK});
        if (F_Nota_Entrada_Detalhe && F_Nota_Entrada_Detalhe->Visible() && F_Nota_Entrada_Detalhe->DBEdit28->CanFocus())
            F_Nota_Entrada_Detalhe->DBEdit28->SetFocus();
        Abort();
    };
    {
        auto q = NovaConsulta(QStringLiteral("SELECT /*PRG #1754*/ DEVOLUCAO, EXIGE_ORDEM_COMPRA_ANIMAIS, ATIVA "
                                             "FROM ORVEX_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"));
        q->ParamByName(QStringLiteral("CATEGORIA"))->Value = categoria;
        q->Open();
        // First check, on inserts only: a known category marked inactive is refused. An unknown
        // category has no row and passes this check.
        if (!q->IsEmpty() && q->FieldByName(QStringLiteral("ATIVA"))->GetAsInteger() == 0 && DataSet->State() == dsInsert)
            recusaCategoria(QStringLiteral("Categoria informada não está ativa!"));
    }
    {
        // Active and, when the category is reserved, granted to the user; an
        // unknown category has no row and is refused the same way.
        auto q = NovaConsulta(QStringLiteral(
            "SELECT /*PRG #1754*/ C.POSSUI_RECEPCAO_FISICA FROM ORVEX_MAT.CATEGORIA_NOTA_ENTRADA C "
            "WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA AND C.ATIVA = 1 "
            "AND (NVL(C.UTILIZA_PERMISSAO_USUARIO, 0) <> 1 OR EXISTS (SELECT 1 FROM ORVEX_MAT.CATEGORIA_ENTRADA_USUARIO U "
            "WHERE U.SEQUENCIAL_CATEGORIA_ENTRADA = C.SEQUENCIAL_CATEGORIA_ENTRADA AND U.USUARIO = USER))"));
        q->ParamByName(QStringLiteral("CATEGORIA"))->Value = categoria;
        q->Open();
        // An empty result is refused on insert and on edit alike. An existing invoice whose
        // category was later turned off therefore cannot be saved either, and a null category
        // finds no row.
        if (q->IsEmpty()) recusaCategoria(QStringLiteral("Usuário não possui permissão para a Categoria escolhida! Por favor, verifique!"));
    }
}

void TF_Nota_Entrada::Q_Nota_EntradaAfterPost(TDataSet* DataSet) {
    auto* d = F_Nota_Entrada_Detalhe;
    // After a post, a category and a company that are set stay locked in the editor.
    if (d && !DataSet->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))->IsNull()) {
        d->DBEdit28->Enabled = false;
        d->DBEdit28->Color = clMenu;
        d->b_categoria->Enabled = false;
    }
    if (d && !DataSet->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->IsNull()) {
        d->DBEdit5->Enabled = false;
        d->DBEdit5->Color = clMenu;
        d->b_empresa->Enabled = false;
    }
    TField* boletim = DataSet->FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"));
    TField* imprime = DataSet->FieldByName(QStringLiteral("IMPRIME_NOTA"));
    // When the posted invoice reads FECHADA, has IMPRIME_NOTA equal to 0 and names a devolution
    // bulletin, the bulletin's SITUACAO is set to 'I'. A null IMPRIME_NOTA skips this.
    if (DataSet->FieldByName(QStringLiteral("DESCRICAO_SITUACAO"))->AsString() == QLatin1String("FECHADA") &&
        !imprime->IsNull() && imprime->AsInteger() == 0 && !boletim->IsNull()) {
        auto q = NovaConsulta(QStringLiteral(
            "UPDATE /*PRG #1753*/ ORVEX_VEN.BOLETIM_OCORRENCIA_DEV SET SITUACAO = 'I' "
            "WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV"));
        q->ParamByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))->AsFloat = boletim->AsFloat();
        q->ExecSQL();
    }
}

// Any delivered purchase order that names this invoice blocks the delete: the message is shown and
// Abort is called.
void TF_Nota_Entrada::Q_Nota_EntradaBeforeDelete(TDataSet* DataSet) {
    auto q = NovaConsulta(QStringLiteral(
        "SELECT 1 FROM orvex_mat.ordem_compra_entregue WHERE sequencial_nota_entrada = :sequencial_nota_entrada"));
    q->ParamByName(QStringLiteral("sequencial_nota_entrada"))->AsFloat =
        DataSet->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsFloat();
    q->Open();
    if (!q->IsEmpty()) {
        MessageDlg(kMsgOrdemCompra, mtError, {mbOK});
        Abort();
    }
}
