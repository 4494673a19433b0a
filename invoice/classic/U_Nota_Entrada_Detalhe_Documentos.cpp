// The header editor's related documents and attachments.
#include "framework/C_Global_Form.h"
#include "framework/RotinasInterface.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"
#include "platform/ui/Menus.h"
#include "platform/ui/cxGrid.h"

using detalhe::Atualizacao;
using detalhe::Consulta;
using detalhe::Fonte;

namespace {

// The columns every branch of the related-documents union gives, in order.
// All but the last two branches leave out CT-e rows and producer notes typed
// by hand.
const char* const kDocumentosRelacionados = R"SQL(SELECT /*PRG #1754*/ * FROM (
SELECT DECODE(D.TIPO, 'I', 'Inconsistência', 'Entrada') TIPO, N.ESPECIE, N.SERIE, N.NOTA_ENTRADA NUMERO_DOCUMENTO,
  N.DATA_EMISSAO, N.DATA_ENTRADA, C.RAZAO_SOCIAL CLIENTE_FORNECEDOR, N.VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS,
  C.CGC CODIGO_FORNECEDOR, D.NP_ID_ENTIDADE CODIGO_ENTIDADE, C.RAZAO_SOCIAL DESCRICAO_FORNECEDOR,
  TO_CHAR(N.NOTA_ENTRADA) DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA,
  D.NOTA_SAIDA_RELACIONADA SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA,
  D.SEQUENCIAL_ROMANEIO, 0 VALOR_FRETE, NF.CHAVE_ACESSO, NVL(D.VALOR_RATEIO, 0) VALOR_RATEIO,
  D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL, PR.DESCRICAO DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE
FROM ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS D
JOIN ORVEX_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.NOTA_ENTRADA_RELACIONADA
JOIN ORVEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
LEFT JOIN ORVEX_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL
LEFT JOIN ORVEX_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = D.NP_ID_PROPRIEDADE_RURAL
WHERE NVL(D.TIPO, ' ') <> 'C' AND D.NP_NUMERO_NOTA_FISCAL_PRODUTOR IS NULL
UNION ALL
SELECT DECODE(D.TIPO, 'I', 'Inconsistência', 'Entrada') TIPO, N.ESPECIE, N.SERIE, N.NOTA_ENTRADA NUMERO_DOCUMENTO,
  N.DATA_EMISSAO, N.DATA_ENTRADA, F.RAZAO_SOCIAL CLIENTE_FORNECEDOR, N.VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS,
  F.CGC CODIGO_FORNECEDOR, D.NP_ID_ENTIDADE CODIGO_ENTIDADE, F.RAZAO_SOCIAL DESCRICAO_FORNECEDOR,
  TO_CHAR(N.NOTA_ENTRADA) DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA,
  D.NOTA_SAIDA_RELACIONADA SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA,
  D.SEQUENCIAL_ROMANEIO,
  NVL((SELECT SUM(OC.FRETE) FROM ORVEX_MAT.ORDEM_COMPRA OC WHERE EXISTS (SELECT 1
    FROM ORVEX_MAT.ORDEM_COMPRA_ENTREGUE OCE
    JOIN ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS D2 ON D2.NOTA_ENTRADA_RELACIONADA = OCE.SEQUENCIAL_NOTA_ENTRADA
    WHERE D2.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA AND OCE.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA
      AND OCE.NUMERO_ORDEM_COMPRA = OC.NUMERO_ORDEM_COMPRA)), 0) VALOR_FRETE,
  NF.CHAVE_ACESSO, NVL(D.VALOR_RATEIO, 0) VALOR_RATEIO,
  D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL, PR.DESCRICAO DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE
FROM ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS D
JOIN ORVEX_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.NOTA_ENTRADA_RELACIONADA
JOIN ORVEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR
LEFT JOIN ORVEX_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL
LEFT JOIN ORVEX_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = D.NP_ID_PROPRIEDADE_RURAL
WHERE NVL(D.TIPO, ' ') <> 'C' AND D.NP_NUMERO_NOTA_FISCAL_PRODUTOR IS NULL
UNION ALL
SELECT DECODE(D.TIPO, 'I', 'Inconsistência', 'Saída') TIPO, S.ESPECIE, S.SERIE, S.NOTA_SAIDA NUMERO_DOCUMENTO,
  S.DATA_EMISSAO, S.DATA_EMISSAO DATA_ENTRADA, C.RAZAO_SOCIAL CLIENTE_FORNECEDOR, S.VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS,
  C.CGC CODIGO_FORNECEDOR, D.NP_ID_ENTIDADE CODIGO_ENTIDADE, C.RAZAO_SOCIAL DESCRICAO_FORNECEDOR,
  TO_CHAR(S.NOTA_SAIDA) DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA,
  S.SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA,
  S.SEQUENCIAL_ROMANEIO, NVL(PV.VALOR_FRETE_PAGAR, 0) VALOR_FRETE, NF.CHAVE_ACESSO, 0 VALOR_RATEIO,
  D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL, PR.DESCRICAO DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE
FROM ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS D
JOIN ORVEX_MAT.NOTA_SAIDA S ON S.SEQUENCIAL_NOTA_SAIDA = D.NOTA_SAIDA_RELACIONADA
LEFT JOIN ORVEX_VEN.PEDIDO PV ON PV.SEQUENCIAL_PEDIDO = S.SEQUENCIAL_PEDIDO
LEFT JOIN ORVEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = S.CODIGO_CLIENTE
LEFT JOIN ORVEX_NFE.NOTA_FISCAL NF ON NF.CODIGO_EMPRESA = S.CODIGO_EMPRESA AND NF.NUMERO = S.NOTA_SAIDA
  AND NF.SERIE = S.SERIE AND NF.EMITENTE = 0
LEFT JOIN ORVEX_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = D.NP_ID_PROPRIEDADE_RURAL
WHERE NVL(D.TIPO, ' ') <> 'C' AND D.NP_NUMERO_NOTA_FISCAL_PRODUTOR IS NULL
UNION ALL
SELECT DECODE(D.TIPO, 'I', 'Inconsistência', 'Recebimento') TIPO, P.ESPECIE, P.SERIE,
  P.NUMERO_NOTA_FISCAL_PRODUTOR NUMERO_DOCUMENTO, P.DATA_EMISSAO, P.DATA_EMISSAO DATA_ENTRADA,
  F.RAZAO_SOCIAL CLIENTE_FORNECEDOR, P.VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS, F.CGC CODIGO_FORNECEDOR,
  D.NP_ID_ENTIDADE CODIGO_ENTIDADE, F.RAZAO_SOCIAL DESCRICAO_FORNECEDOR,
  P.NUMERO_NOTA_FISCAL_PRODUTOR || ' - ' || TO_CHAR(P.DATA_EMISSAO, 'DD/MM/YYYY') DESCRICAO_NOTA,
  (SELECT MIN(R.ID_RECEBIMENTO_GADO) FROM ORVEX_PEC.RECEBIMENTO_GADO R
    WHERE R.ID_ORDEM_COMPRA_GADO = P.ID_ORDEM_COMPRA_GADO) ID_RECEBIMENTO_GADO,
  D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA, D.NOTA_SAIDA_RELACIONADA SEQUENCIAL_NOTA_SAIDA,
  D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO,
  NVL((SELECT R.VALOR_FRETE FROM ORVEX_PEC.RECEBIMENTO_GADO R WHERE R.ID_RECEBIMENTO_GADO =
    (SELECT MIN(R2.ID_RECEBIMENTO_GADO) FROM ORVEX_PEC.RECEBIMENTO_GADO R2
      WHERE R2.ID_ORDEM_COMPRA_GADO = P.ID_ORDEM_COMPRA_GADO)), 0) VALOR_FRETE,
  ' ' CHAVE_ACESSO, NVL(D.VALOR_RATEIO, 0) VALOR_RATEIO, D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL,
  PR.DESCRICAO DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE
FROM ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS D
JOIN ORVEX_PEC.NOTA_FISCAL_PRODUTOR P ON P.ID_NOTA_FISCAL_PRODUTOR = D.ID_NOTA_FISCAL_PRODUTOR
LEFT JOIN ORVEX_MAT.FORNECEDOR F ON F.ID_ENTIDADE = P.ID_ENTIDADE
LEFT JOIN ORVEX_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = D.NP_ID_PROPRIEDADE_RURAL
WHERE D.ID_RECEBIMENTO_GADO IS NULL AND NVL(D.TIPO, ' ') <> 'C' AND D.NP_NUMERO_NOTA_FISCAL_PRODUTOR IS NULL
UNION ALL
SELECT DECODE(D.TIPO, 'I', 'Inconsistência', 'Recebimento') TIPO, P.ESPECIE, P.SERIE,
  P.NUMERO_NOTA_FISCAL_PRODUTOR NUMERO_DOCUMENTO, P.DATA_EMISSAO, P.DATA_EMISSAO DATA_ENTRADA,
  F.RAZAO_SOCIAL CLIENTE_FORNECEDOR, P.VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS, F.CGC CODIGO_FORNECEDOR,
  D.NP_ID_ENTIDADE CODIGO_ENTIDADE, F.RAZAO_SOCIAL DESCRICAO_FORNECEDOR,
  P.NUMERO_NOTA_FISCAL_PRODUTOR || ' - ' || TO_CHAR(P.DATA_EMISSAO, 'DD/MM/YYYY') DESCRICAO_NOTA,
  R.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA, D.NOTA_SAIDA_RELACIONADA SEQUENCIAL_NOTA_SAIDA,
  D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO, NVL(R.VALOR_FRETE, 0) VALOR_FRETE,
  ' ' CHAVE_ACESSO, NVL(D.VALOR_RATEIO, 0) VALOR_RATEIO, D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL,
  PR.DESCRICAO DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE
FROM ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS D
JOIN ORVEX_PEC.NOTA_FISCAL_PRODUTOR P ON P.ID_NOTA_FISCAL_PRODUTOR = D.ID_NOTA_FISCAL_PRODUTOR
JOIN ORVEX_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = D.ID_RECEBIMENTO_GADO
LEFT JOIN ORVEX_MAT.FORNECEDOR F ON F.ID_ENTIDADE = P.ID_ENTIDADE
LEFT JOIN ORVEX_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = D.NP_ID_PROPRIEDADE_RURAL
WHERE NVL(D.TIPO, ' ') <> 'C' AND D.NP_NUMERO_NOTA_FISCAL_PRODUTOR IS NULL
UNION ALL
SELECT DECODE(D.TIPO, 'I', 'Inconsistência', 'Recebimento') TIPO, D.MODELO ESPECIE, D.SERIE, D.NUMERO_DOCUMENTO,
  D.DATA_EMISSAO, D.DATA_EMISSAO DATA_ENTRADA, NULL CLIENTE_FORNECEDOR, 0 VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS,
  NULL CODIGO_FORNECEDOR, D.NP_ID_ENTIDADE CODIGO_ENTIDADE,
  DECODE(D.MODELO, 'NFP', 'NFP não encontrada', 'nfe não encontrada') DESCRICAO_FORNECEDOR,
  TO_CHAR(D.NUMERO_DOCUMENTO) DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR,
  D.SEQUENCIAL_NOTA_ENTRADA, D.NOTA_SAIDA_RELACIONADA SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA,
  D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO, 0 VALOR_FRETE, D.CHAVE_ACESSO, NVL(D.VALOR_RATEIO, 0) VALOR_RATEIO,
  D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL, PR.DESCRICAO DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE
FROM ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS D
LEFT JOIN ORVEX_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = D.NP_ID_PROPRIEDADE_RURAL
WHERE D.NOTA_ENTRADA_RELACIONADA IS NULL AND D.NOTA_SAIDA_RELACIONADA IS NULL AND D.ID_NOTA_FISCAL_PRODUTOR IS NULL
  AND NVL(D.TIPO, ' ') <> 'C' AND D.NP_NUMERO_NOTA_FISCAL_PRODUTOR IS NULL
UNION ALL
SELECT DECODE(D.TIPO, 'I', 'Inconsistência', 'Nota Fiscal Produtor') TIPO, D.NP_ESPECIE ESPECIE, D.NP_SERIE SERIE,
  D.NP_NUMERO_NOTA_FISCAL_PRODUTOR NUMERO_DOCUMENTO, D.NP_DATA_EMISSAO DATA_EMISSAO, D.NP_DATA_EMISSAO DATA_ENTRADA,
  E.NOME CLIENTE_FORNECEDOR, NVL(D.VALOR_RATEIO, 0) VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS,
  E.CNPJ_CPF CODIGO_FORNECEDOR, E.CODIGO_ENTIDADE, E.NOME DESCRICAO_FORNECEDOR,
  TO_CHAR(D.NP_NUMERO_NOTA_FISCAL_PRODUTOR) DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR,
  D.SEQUENCIAL_NOTA_ENTRADA, D.NOTA_SAIDA_RELACIONADA SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA,
  D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO, 0 VALOR_FRETE, D.NP_CHAVE_ACESSO CHAVE_ACESSO,
  NVL(D.VALOR_RATEIO, 0) VALOR_RATEIO, D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL,
  PR.DESCRICAO DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE
FROM ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS D
JOIN ORVEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = D.NP_ID_ENTIDADE
LEFT JOIN ORVEX_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = D.NP_ID_PROPRIEDADE_RURAL
WHERE D.TIPO IN ('P', 'I')
UNION ALL
SELECT 'CT-e' TIPO, TO_CHAR(CT.ESPECIE) ESPECIE, TO_CHAR(CT.SERIE) SERIE, CT.NUMERO_DOCUMENTO, CT.DATA_EMISSAO,
  CT.DATA_EMISSAO DATA_ENTRADA, NVL(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) CLIENTE_FORNECEDOR,
  CT.VALOR_PRESTACAO_SERVICO_TOTAL VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS, NVL(F.CGC, C.CGC) CODIGO_FORNECEDOR,
  D.NP_ID_ENTIDADE CODIGO_ENTIDADE, NVL(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) DESCRICAO_FORNECEDOR,
  TO_CHAR(CT.NUMERO_DOCUMENTO) DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR,
  D.SEQUENCIAL_NOTA_ENTRADA, D.NOTA_SAIDA_RELACIONADA SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA,
  D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO, 0 VALOR_FRETE, CT.CHAVE_ACESSO, NVL(D.VALOR_RATEIO, 0) VALOR_RATEIO,
  D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL, NULL DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE
FROM ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS D
JOIN ORVEX_FIS.CTE CT ON CT.ID_CTE = D.ID_CTE
JOIN ORVEX_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA
LEFT JOIN ORVEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR
LEFT JOIN ORVEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
WHERE D.TIPO = 'C' AND D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada
) WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada
ORDER BY ID_NOTA_ENTRADA_DOCUMENTOS)SQL";

// The typed producer-note columns are stored only on rows of type 'P'.
const char* const kInsereDocumento = R"SQL(INSERT INTO ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS,
  SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA_RELACIONADA, NOTA_SAIDA_RELACIONADA, ID_NOTA_FISCAL_PRODUTOR, TIPO,
  ID_RECEBIMENTO_GADO, VALOR_RATEIO, SEQUENCIAL_ROMANEIO, ID_CTE, NP_MODELO_DOCUMENTO_FISCAL, NP_ESPECIE,
  NP_CHAVE_ACESSO, NP_NUMERO_NOTA_FISCAL_PRODUTOR, NP_SERIE, NP_ID_PROPRIEDADE_RURAL, NP_ID_ENTIDADE, NP_DATA_EMISSAO)
VALUES (:ID_NOTA_ENTRADA_DOCUMENTOS, :SEQUENCIAL_NOTA_ENTRADA,
  DECODE(:NOTA_ENTRADA_RELACIONADA, 0, NULL, :NOTA_ENTRADA_RELACIONADA),
  DECODE(:NOTA_SAIDA_RELACIONADA, 0, NULL, :NOTA_SAIDA_RELACIONADA), :ID_NOTA_FISCAL_PRODUTOR, :TIPO,
  :ID_RECEBIMENTO_GADO, :VALOR_RATEIO, :SEQUENCIAL_ROMANEIO, :ID_CTE,
  DECODE(:TIPO, 'P', :NP_MODELO_DOCUMENTO_FISCAL, NULL), DECODE(:TIPO, 'P', :ESPECIE, NULL),
  DECODE(:TIPO, 'P', :CHAVE_ACESSO, NULL), DECODE(:TIPO, 'P', :NUMERO_DOCUMENTO, NULL), DECODE(:TIPO, 'P', :SERIE, NULL),
  DECODE(:TIPO, 'P', :NP_ID_PROPRIEDADE_RURAL, NULL), DECODE(:TIPO, 'P', :NP_ID_ENTIDADE, NULL),
  DECODE(:TIPO, 'P', :DATA_EMISSAO, NULL)))SQL";

// Update text for a related-document row. Its producer-note columns test the row's stored TIPO,
// not a parameter, so a change keeps them only on a row already saved as 'P' and clears them on
// any other kind. A related invoice given as 0 is written as NULL, the same as on insert. The row
// is found by its old key.
const char* const kAlteraDocumento = R"SQL(UPDATE ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS SET
  NOTA_ENTRADA_RELACIONADA = DECODE(:NOTA_ENTRADA_RELACIONADA, 0, NULL, :NOTA_ENTRADA_RELACIONADA),
  NOTA_SAIDA_RELACIONADA = DECODE(:NOTA_SAIDA_RELACIONADA, 0, NULL, :NOTA_SAIDA_RELACIONADA),
  ID_NOTA_FISCAL_PRODUTOR = :ID_NOTA_FISCAL_PRODUTOR, ID_RECEBIMENTO_GADO = :ID_RECEBIMENTO_GADO,
  VALOR_RATEIO = :VALOR_RATEIO, SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, ID_CTE = :ID_CTE,
  NP_MODELO_DOCUMENTO_FISCAL = DECODE(TIPO, 'P', :NP_MODELO_DOCUMENTO_FISCAL, NULL),
  NP_ESPECIE = DECODE(TIPO, 'P', :ESPECIE, NULL), NP_CHAVE_ACESSO = DECODE(TIPO, 'P', :CHAVE_ACESSO, NULL),
  NP_NUMERO_NOTA_FISCAL_PRODUTOR = DECODE(TIPO, 'P', :NUMERO_DOCUMENTO, NULL), NP_SERIE = DECODE(TIPO, 'P', :SERIE, NULL),
  NP_ID_PROPRIEDADE_RURAL = DECODE(TIPO, 'P', :NP_ID_PROPRIEDADE_RURAL, NULL),
  NP_ID_ENTIDADE = DECODE(TIPO, 'P', :NP_ID_ENTIDADE, NULL), NP_DATA_EMISSAO = DECODE(TIPO, 'P', :DATA_EMISSAO, NULL)
WHERE ID_NOTA_ENTRADA_DOCUMENTOS = :OLD_ID_NOTA_ENTRADA_DOCUMENTOS)SQL";

// An anonymous PL/SQL block run with ExecSQL for a load list's invoices. The key comes from the
// sequence's NEXTVAL, so the caller binds no ID. A related entry or exit invoice of 0 becomes
// NULL, so one call can link either an inbound or an outbound note.
const char* const kInsereNotasRomaneio = R"SQL(BEGIN
  INSERT INTO ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA,
    NOTA_ENTRADA_RELACIONADA, NOTA_SAIDA_RELACIONADA, TIPO, SEQUENCIAL_ROMANEIO)
  VALUES (ORVEX_MAT.SQ_NOTA_ENTRADA_DOCUMENTOS.NEXTVAL, :SEQUENCIAL_NOTA_ENTRADA,
    DECODE(:NOTA_ENTRADA_RELACIONADA, 0, NULL, :NOTA_ENTRADA_RELACIONADA),
    DECODE(:NOTA_SAIDA_RELACIONADA, 0, NULL, :NOTA_SAIDA_RELACIONADA), :TIPO, :SEQUENCIAL_ROMANEIO);
END;)SQL";

// The five kinds offered by the type combo. CODIGO is its key field, so these codes are the values
// of the header's TIPO_DOCUMENTOS_RELACIONADOS that MostraDocumentos compares with 'NE' and
// TrocaAbaDocumentos compares with 'NS' and 'CT'.
const char* const kTipoDocRelacionados =
    "SELECT /*PRG #1754*/ 'NE' CODIGO, 'Nota Entrada' DESCRICAO FROM DUAL UNION ALL "
    "SELECT 'NS' CODIGO, 'Nota Saída' DESCRICAO FROM DUAL UNION ALL "
    "SELECT 'RG' CODIGO, 'Recebimento de Gado' DESCRICAO FROM DUAL UNION ALL "
    "SELECT 'NP' CODIGO, 'Nota Fiscal Produtor' DESCRICAO FROM DUAL UNION ALL "
    "SELECT 'CT' CODIGO, 'CT-e' DESCRICAO FROM DUAL";

// The invoice's own attachments, then those of its payables: its own when it
// has no due dates and they pay no cattle settlement, those its due dates
// point to, and those of the cattle settlements that list it.
const char* const kAnexos = R"SQL(SELECT /*PRG #1754*/ 'N' TIPO, 'Nota Entrada' ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO,
  A.ID_NOTA_ENTRADA_ANEXOS, A.SEQUENCIAL_NOTA_ENTRADA, A.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO
FROM ORVEX_MAT.NOTA_ENTRADA_ANEXOS A
WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
UNION ALL
SELECT 'T' TIPO, 'Título' || ' - ' || T.NUMERO_TITULO ORIGEM, TA.DESCRICAO, TA.NOME_ARQUIVO,
  NULL ID_NOTA_ENTRADA_ANEXOS, NULL SEQUENCIAL_NOTA_ENTRADA, TA.ID_TITULO_PAGAR_ANEXOS ID_ANEXO
FROM ORVEX_FIN.TITULO_PAGAR_ANEXOS TA
JOIN ORVEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = TA.SEQUENCIAL_TITULO_PAGAR
WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
  AND NOT EXISTS (SELECT 1 FROM ORVEX_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)
  AND NOT EXISTS (SELECT 1 FROM ORVEX_PEC.ACERTO_FORMA_PAGAMENTO AF
                  WHERE AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
UNION ALL
SELECT 'T' TIPO, 'Título' || ' - ' || T.NUMERO_TITULO ORIGEM, TA.DESCRICAO, TA.NOME_ARQUIVO,
  NULL ID_NOTA_ENTRADA_ANEXOS, NULL SEQUENCIAL_NOTA_ENTRADA, TA.ID_TITULO_PAGAR_ANEXOS ID_ANEXO
FROM ORVEX_FIN.TITULO_PAGAR_ANEXOS TA
JOIN ORVEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = TA.SEQUENCIAL_TITULO_PAGAR
JOIN ORVEX_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
UNION ALL
SELECT 'T' TIPO, 'Título' || ' - ' || T.NUMERO_TITULO ORIGEM, TA.DESCRICAO, TA.NOME_ARQUIVO,
  NULL ID_NOTA_ENTRADA_ANEXOS, NULL SEQUENCIAL_NOTA_ENTRADA, TA.ID_TITULO_PAGAR_ANEXOS ID_ANEXO
FROM ORVEX_FIN.TITULO_PAGAR_ANEXOS TA
JOIN ORVEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = TA.SEQUENCIAL_TITULO_PAGAR
JOIN ORVEX_PEC.ACERTO_FORMA_PAGAMENTO AF ON AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
JOIN ORVEX_PEC.ACERTO AC ON AC.ID_ACERTO = AF.ID_ACERTO
JOIN ORVEX_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = AC.ID_ACERTO
WHERE AN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)SQL";

// True for situation 'F' or 'C'. MostraDocumentos uses it to leave the tab's controls untouched.
// Q_NotaEntradaAnexosAfterScroll also stops on 'R', which this test does not include.
bool Fechada(const QString& situacao) { return situacao == QLatin1String("F") || situacao == QLatin1String("C"); }

}  // namespace

// Builds the datasets, update objects, grids and popup menus of the related-documents and
// attachments tabs. MostraDocumentos, MostraAnexos, TrocaAbaDocumentos and BotoesAnexos all use
// these members, so this runs first. Within each block the query is created before the Atualizacao
// and Fonte calls that take it.
void TF_Nota_Entrada_Detalhe::CriaConjuntosDocumentos() {
    // ---- related documents ----
    q_DocumentosRelacionados = Consulta(this, QStringLiteral("q_DocumentosRelacionados"), QString::fromUtf8(kDocumentosRelacionados));
    // Only insert and modify text is set on this update object. Both write the table behind the
    // union, so the dataset's display-only columns, such as CLIENTE_FORNECEDOR or VALOR_FRETE, are
    // never written back.
    UPD_DocumentosRelacionados = Atualizacao(this, QStringLiteral("UPD_DocumentosRelacionados"), q_DocumentosRelacionados);
    UPD_DocumentosRelacionados->InsertSQL->SetText(QString::fromUtf8(kInsereDocumento));
    UPD_DocumentosRelacionados->ModifySQL->SetText(QString::fromUtf8(kAlteraDocumento));
    // Field formats are set on every open. Each MostraDocumentos reopen brings fresh field
    // objects, so they must be formatted again.
    q_DocumentosRelacionados->AfterOpen = [this](TDataSet* d) { q_DocumentosRelacionadosAfterOpen(d); };
    DS_DocumentosRelacionados = Fonte(this, QStringLiteral("ds_DocumentosRelacionados"), q_DocumentosRelacionados);
    // Run with ExecSQL after its parameters are bound, not opened. It adds one row per load-list
    // invoice outside the cached updates of q_DocumentosRelacionados.
    Q_InsereNotasRomaneioRef = Consulta(this, QStringLiteral("Q_InsereNotasRomaneioRef"), QString::fromUtf8(kInsereNotasRomaneio));
    Q_TipoDocRelacionados = Consulta(this, QStringLiteral("Q_TipoDocRelacionados"), QString::fromUtf8(kTipoDocRelacionados));
    DS_TipoDocRelacionados = Fonte(this, QStringLiteral("DS_TipoDocRelacionados"), Q_TipoDocRelacionados);
    // Opened with the invoice's key by ReabreNotasReferenciadas. REFERENCIADA is the package
    // function's answer: the tests read 1 for an invoice with related inbound invoices and 0 for
    // one with none.
    Q_VerificaNotasReferenciadas = Consulta(
        this, QStringLiteral("Q_VerificaNotasReferenciadas"),
        QStringLiteral("SELECT /*PRG #1754*/ ORVEX_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(:SEQUENCIAL_NOTA_ENTRADA) "
                       "REFERENCIADA FROM DUAL"));

    // Panels are owned by the form and get a blank caption, so only their children show.
    auto painel = [this](TWinControl* parent, const QString& nome, TAlign align) {
        auto* p = new TPanel(this);
        p->SetName(nome);
        p->Parent = parent;
        p->Align = align;
        p->Caption = QString();
        return p;
    };
    // Every button made here shows its hint, and its caption doubles as the text of the matching
    // popup item.
    auto botao = [this](TWinControl* parent, const QString& nome, const QString& caption, const QString& hint) {
        auto* b = new TSpeedButton(this);
        b->SetName(nome);
        b->Parent = parent;
        b->Caption = caption;
        b->Hint = hint;
        b->ShowHint = true;
        return b;
    };
    // Each grid gets one level bound to a new table view over the given source. The view is
    // read-only and has no group-by box, so rows change only through the buttons, menus and
    // dataset calls. The view comes back through the reference parameter.
    auto grade = [this](TWinControl* parent, const QString& nome, TcxGridDBTableView*& view, const QString& nomeView,
                        TDataSource* ds) {
        auto* g = new TcxGrid(this);
        g->SetName(nome);
        g->Parent = parent;
        g->Align = alClient;
        g->TabStop = true;
        view = new TcxGridDBTableView(this);
        view->SetName(nomeView);
        view->DataController.DataSource = ds;
        view->OptionsData.Editing = false;
        view->OptionsData.Deleting = false;
        view->OptionsData.Inserting = false;
        view->OptionsView.GroupByBox = false;
        TcxGridLevel* nivel = g->Levels()->Add();
        nivel->SetName(nome + QStringLiteral("Level1"));
        nivel->GridView = view;
        return g;
    };
    // The column is named after its view plus its field. A field may therefore appear once per
    // view, or two columns would share a name.
    auto coluna = [this](TcxGridDBTableView* view, const QString& titulo, const QString& campo, int largura) {
        auto* c = view->CreateDBColumn();
        c->SetName(view->Name() + campo);
        c->Caption = titulo;
        c->DataBinding.FieldName = campo;
        c->Width = largura;
        c->Options.Editing = false;
        return c;
    };

    // The kind combo and the manual-apportioning check sit on a top panel. MostraDocumentos and
    // TrocaAbaDocumentos lock both once documents exist.
    pnlTipoDocsRel = painel(tsDocumentosRelacionados, QStringLiteral("pnlTipoDocsRel"), alTop);
    auto* rotuloTipo = new TLabel(this);
    rotuloTipo->SetName(QStringLiteral("lblTipoDocsRel"));
    rotuloTipo->Parent = pnlTipoDocsRel;
    rotuloTipo->Caption = QStringLiteral("Tipo");
    // This combo already exists; here it only gets its parent and its list. Its lookup key CODIGO
    // and its text DESCRICAO come from Q_TipoDocRelacionados.
    dbcomboTipo->Parent = pnlTipoDocsRel;
    dbcomboTipo->ListSource = DS_TipoDocRelacionados;
    dbcomboTipo->KeyField = QStringLiteral("CODIGO");
    dbcomboTipo->ListField = QStringLiteral("DESCRICAO");
    checkRateioManual->Parent = pnlTipoDocsRel;
    checkRateioManual->Caption = QStringLiteral("Rateio Manual");
    // The check stores "1" or "0". MostraDocumentos reads RATEIO_MANUAL as an integer and shows
    // the apportioning column when it is not zero.
    checkRateioManual->ValueChecked = QStringLiteral("1");
    checkRateioManual->ValueUnchecked = QStringLiteral("0");

    // The add, delete and modify buttons sit on a right-hand panel. The popup menu below reuses
    // each one.
    pnlBotoesDocRel = painel(tsDocumentosRelacionados, QStringLiteral("pnlBotoesDocRel"), alRight);
    b_addDocumentosRelacionados =
        botao(pnlBotoesDocRel, QStringLiteral("b_addDocumentosRelacionados"), QStringLiteral("Adiciona"), QStringLiteral("Adiciona registro "));
    b_delDocumentosRelacionados =
        botao(pnlBotoesDocRel, QStringLiteral("b_delDocumentosRelacionados"), QStringLiteral("Exclui"), QStringLiteral("Exclui registro "));
    B_modificaRef = botao(pnlBotoesDocRel, QStringLiteral("B_modificaRef"), QStringLiteral("Modifica"), QStringLiteral("Modifica registro "));

    // The grid fills the rest of the tab beside the two panels.
    cxGridDocRelacionados = grade(tsDocumentosRelacionados, QStringLiteral("cxGridDocRelacionados"), view_DocRelacionados,
                                  QStringLiteral("view_DocRelacionados"), DS_DocumentosRelacionados);
    // The footer holds the sums added further down.
    view_DocRelacionados->OptionsView.Footer = true;
    // Kept in a member so MostraDocumentos can show or hide it for each invoice.
    colDocRateio = coluna(view_DocRelacionados, QStringLiteral("Rateio"), QStringLiteral("VALOR_RATEIO"), 80);
    coluna(view_DocRelacionados, QStringLiteral("Espécie"), QStringLiteral("ESPECIE"), 60);
    coluna(view_DocRelacionados, QStringLiteral("Série"), QStringLiteral("SERIE"), 45);
    coluna(view_DocRelacionados, QStringLiteral("Documento"), QStringLiteral("NUMERO_DOCUMENTO"), 80);
    // The two date columns are kept in members because TrocaAbaDocumentos shows exactly one of
    // them.
    colDocDataEntrada = coluna(view_DocRelacionados, QStringLiteral("Data Entrada"), QStringLiteral("DATA_ENTRADA"), 80);
    colDocDataEmissao = coluna(view_DocRelacionados, QStringLiteral("Data Emissão"), QStringLiteral("DATA_EMISSAO"), 80);
    coluna(view_DocRelacionados, QStringLiteral("Cliente/Fornecedor"), QStringLiteral("CLIENTE_FORNECEDOR"), 260);
    // This column is kept in a local only so it can be summed in the footer.
    TcxGridColumn* valorDocumento =
        coluna(view_DocRelacionados, QStringLiteral("Valor Documento"), QStringLiteral("VALOR_TOTAL"), 100);
    // Kept so TrocaAbaDocumentos can show it only for outbound freight bills.
    colDocValorFrete = coluna(view_DocRelacionados, QStringLiteral("Valor Frete"), QStringLiteral("VALOR_FRETE"), 90);
    coluna(view_DocRelacionados, QStringLiteral("Romaneio"), QStringLiteral("SEQUENCIAL_ROMANEIO"), 80);
    // Three footer sums in this order: apportioning, document value, freight. Footer value 0 is
    // therefore the apportioning total, 1200 + 650 = 1850 in the first test. The format has a
    // positive section and a negative section.
    for (TcxGridColumn* c : {colDocRateio, valorDocumento, colDocValorFrete})
        view_DocRelacionados->DataController.Summary.FooterSummaryItems.Add(c, skSum, QStringLiteral(" ,0.00;- ,0.00"));

    // Each CriaItem entry is tied to a button and given a shortcut (Ins, Alt+Enter, Ctrl+Del), so
    // the grid's right-click menu does what the buttons do.
    PopupMenu13 = new TPopupMenu(this);
    PopupMenu13->SetName(QStringLiteral("PopupMenu13"));
    B_InsereDocRef = CriaItem(PopupMenu13, QStringLiteral("B_InsereDocRef"), QStringLiteral("Adiciona"), QStringLiteral("Ins"),
                              b_addDocumentosRelacionados);
    B_ModificaDocRef = CriaItem(PopupMenu13, QStringLiteral("B_ModificaDocRef"), QStringLiteral("Modifica"),
                                QStringLiteral("Alt+Enter"), B_modificaRef);
    B_ExcluiDocRef = CriaItem(PopupMenu13, QStringLiteral("B_ExcluiDocRef"), QStringLiteral("Exclui"), QStringLiteral("Ctrl+Del"),
                              b_delDocumentosRelacionados);
    cxGridDocRelacionados->PopupMenu = PopupMenu13;

    // ---- attachments ----
    Q_NotaEntradaAnexos = Consulta(this, QStringLiteral("Q_NotaEntradaAnexos"), QString::fromUtf8(kAnexos));
    // The update object writes only NOTA_ENTRADA_ANEXOS. Payable rows ('T') carry a NULL
    // ID_NOTA_ENTRADA_ANEXOS, and BotoesAnexos keeps their modify and delete buttons disabled.
    UPD_NotaEntradaAnexos = Atualizacao(this, QStringLiteral("UPD_NotaEntradaAnexos"), Q_NotaEntradaAnexos);
    UPD_NotaEntradaAnexos->InsertSQL->SetText(QStringLiteral(
        "INSERT INTO ORVEX_MAT.NOTA_ENTRADA_ANEXOS (DESCRICAO, NOME_ARQUIVO, ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA) "
        "VALUES (:DESCRICAO, :NOME_ARQUIVO, :ID_NOTA_ENTRADA_ANEXOS, :SEQUENCIAL_NOTA_ENTRADA)"));
    // Only the description and file name are rewritten. The stored ARQUIVO content is left in
    // place: the test reads length 3 after an edit.
    UPD_NotaEntradaAnexos->ModifySQL->SetText(
        QStringLiteral("UPDATE ORVEX_MAT.NOTA_ENTRADA_ANEXOS SET DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO "
                       "WHERE ID_NOTA_ENTRADA_ANEXOS = :OLD_ID_NOTA_ENTRADA_ANEXOS"));
    // The delete uses the old key, so it removes only the invoice's own attachment rows.
    UPD_NotaEntradaAnexos->DeleteSQL->SetText(
        QStringLiteral("DELETE FROM ORVEX_MAT.NOTA_ENTRADA_ANEXOS WHERE ID_NOTA_ENTRADA_ANEXOS = :OLD_ID_NOTA_ENTRADA_ANEXOS"));
    // Each move through the list refreshes the buttons unless the invoice's situation stops it.
    Q_NotaEntradaAnexos->AfterScroll = [this](TDataSet* d) { Q_NotaEntradaAnexosAfterScroll(d); };
    DS_NotaEntradaAnexos = Fonte(this, QStringLiteral("DS_NotaEntradaAnexos"), Q_NotaEntradaAnexos);

    // Only the add button is created here. The modify and delete buttons are existing members and
    // get just their hints.
    pnlBotoesAnexos = painel(tabAnexos, QStringLiteral("pnlBotoesAnexos"), alRight);
    B_AdicionaAnexos = botao(pnlBotoesAnexos, QStringLiteral("B_AdicionaAnexos"), QStringLiteral("Adiciona"), QStringLiteral("Adiciona Anexo"));
    B_ModificaAnexos->Hint = QStringLiteral("Modifica Anexo");
    B_ExcluiAnexos->Hint = QStringLiteral("Exclui Anexo");
    for (TSpeedButton* b : {B_ModificaAnexos, B_ExcluiAnexos}) b->ShowHint = true;

    cxGridAnexos = grade(tabAnexos, QStringLiteral("cxGridAnexos"), cxGridAnexosDBTV, QStringLiteral("cxGridAnexosDBTV"),
                         DS_NotaEntradaAnexos);
    coluna(cxGridAnexosDBTV, QStringLiteral("Origem"), QStringLiteral("ORIGEM"), 160);
    // The description is shown as a memo and the file name as a hyperlink cell.
    coluna(cxGridAnexosDBTV, QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 420)->SetProperties<TcxMemoProperties>();
    coluna(cxGridAnexosDBTV, QStringLiteral("Arquivo"), QStringLiteral("NOME_ARQUIVO"), 240)
        ->SetProperties<TcxHyperLinkEditProperties>();

    // The attachment menu mirrors the three attachment buttons with the same shortcuts.
    PopupMenu14 = new TPopupMenu(this);
    PopupMenu14->SetName(QStringLiteral("PopupMenu14"));
    MenuItem18 = CriaItem(PopupMenu14, QStringLiteral("MenuItem18"), QStringLiteral("Adiciona"), QStringLiteral("Ins"), B_AdicionaAnexos);
    MenuItem19 = CriaItem(PopupMenu14, QStringLiteral("MenuItem19"), QStringLiteral("Modifica"), QStringLiteral("Alt+Enter"),
                          B_ModificaAnexos);
    MenuItem20 = CriaItem(PopupMenu14, QStringLiteral("MenuItem20"), QStringLiteral("Exclui"), QStringLiteral("Ctrl+Del"), B_ExcluiAnexos);
    cxGridAnexos->PopupMenu = PopupMenu14;
}

// FindField skips any name the open dataset lacks. Amounts show two decimals in the locale's
// notation: the tests read "8722,50".
void TF_Nota_Entrada_Detalhe::q_DocumentosRelacionadosAfterOpen(TDataSet* DataSet) {
    for (const char* nome : {"VALOR_TOTAL", "VALOR_FRETE", "VALOR_RATEIO"})
        if (TField* f = DataSet->FindField(QString::fromLatin1(nome))) f->DisplayFormat = QStringLiteral("0.00");
    // The mask only groups the access key for display. The test reads the key back as its 44 plain
    // digits.
    if (TField* chave = DataSet->FindField(QStringLiteral("CHAVE_ACESSO")))
        chave->EditMask = QStringLiteral("99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_");
}

// Modify and delete are enabled only when the current row is one of the invoice's own attachments
// (TIPO 'N'). A closed or empty dataset disables both. In the first attachment test, row 0 ("Nota
// Entrada") enables them and row 1 ("Título - 88120-1") disables them.
void TF_Nota_Entrada_Detalhe::BotoesAnexos() {
    const bool proprio = Q_NotaEntradaAnexos->Active() && !Q_NotaEntradaAnexos->IsEmpty() &&
                         Q_NotaEntradaAnexos->FieldByName(QStringLiteral("TIPO"))->GetAsString() == QLatin1String("N");
    B_ModificaAnexos->Enabled = proprio;
    B_ExcluiAnexos->Enabled = proprio;
}

// For situations 'F', 'C' and 'R' it returns early, so scrolling leaves the buttons as they were.
// The closed-invoice test checks that they stay the same after picking a row.
void TF_Nota_Entrada_Detalhe::Q_NotaEntradaAnexosAfterScroll(TDataSet*) {
    const QString sit = Situacao();
    if (sit == QLatin1String("F") || sit == QLatin1String("C") || sit == QLatin1String("R")) return;
    BotoesAnexos();
}

// Reopens the attachments with the current header's key, so each invoice opened in the editor
// lists its own rows.
void TF_Nota_Entrada_Detalhe::MostraAnexos() {
    detalhe::Reabre(Q_NotaEntradaAnexos, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                    Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant());
}

// Refreshes the related-documents tab for the header now loaded. Once rows exist, the kind and the
// manual switch are locked. With none, the switch is shown and enabled only for kind 'NE': in the
// tests 9015 shows it as 'NE' and hides it as 'NS'. The apportioning column then follows the
// invoice's RATEIO_MANUAL. Finally, the tab's controls are enabled unless the invoice is 'F' or
// 'C'.
void TF_Nota_Entrada_Detalhe::MostraDocumentos() {
    detalhe::Reabre(q_DocumentosRelacionados, QStringLiteral("sequencial_nota_entrada"),
                    Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant());
    // Closing before opening refetches the kind list even when it is already open.
    Q_TipoDocRelacionados->Close();
    Q_TipoDocRelacionados->Open();

    // With rows present, the switch's visibility is left as it was; only its Enabled is cleared.
    if (!q_DocumentosRelacionados->IsEmpty()) {
        dbcomboTipo->Enabled = false;
        checkRateioManual->Enabled = false;
    } else {
        const bool ne = Campo(QStringLiteral("TIPO_DOCUMENTOS_RELACIONADOS"))->GetAsString() == QLatin1String("NE");
        checkRateioManual->Visible = ne;
        checkRateioManual->Enabled = ne;
    }
    // One editor serves every opening: the column follows each invoice's switch.
    colDocRateio->Visible = Campo(QStringLiteral("RATEIO_MANUAL"))->GetAsInteger() != 0;
    // HabilitaControles runs last. The combo and check were just disabled above, and the effect of
    // this call on them is not shown here.
    if (!Fechada(Situacao())) HabilitaControles(tsDocumentosRelacionados, true);
}

// Refetches REFERENCIADA for the invoice now loaded.
void TF_Nota_Entrada_Detalhe::ReabreNotasReferenciadas() {
    detalhe::Reabre(Q_VerificaNotasReferenciadas, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                    Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant());
}

// Runs when the documents tab is selected. It first reopens the parameters if they are closed. It
// then locks the kind when documents exist and picks the columns for the header's kind. Freight
// shows only for 'NS' on a header with EH_FRETE = 1 while the company's closing flag is 1. In the
// tests, 9007 as NS shows freight with flag 1 and hides it with flag 0, and 9014 hides it because
// it is not a freight bill.
void TF_Nota_Entrada_Detalhe::TrocaAbaDocumentos() {
    // The parameters are reopened only when closed, so a parameter changed in the database is seen
    // only by a new editor. The column test frees the form for that reason.
    if (!Q_Parametros->Active()) ReabreParametros();
    // Active is checked first, because the tab can be selected before MostraDocumentos opens the
    // query.
    if (q_DocumentosRelacionados->Active() && !q_DocumentosRelacionados->IsEmpty()) {
        dbcomboTipo->Enabled = false;
        checkRateioManual->Enabled = false;
    }
    const QString tipo = Campo(QStringLiteral("TIPO_DOCUMENTOS_RELACIONADOS"))->GetAsString();
    // The closing flag may be missing from an older parameter table.
    TField* fechamento = Q_Parametros->IsEmpty() ? nullptr : Q_Parametros->FindField(QStringLiteral("FECHAMENTO_FRETE_FATURAMENTO"));
    // A header without EH_FRETE also hides the freight column.
    TField* frete = Cabecalho()->FindField(QStringLiteral("EH_FRETE"));
    colDocValorFrete->Visible = tipo == QLatin1String("NS") && frete && frete->GetAsInteger() == 1 && fechamento &&
                                fechamento->GetAsInteger() == 1;
    // A CT-e kind shows the emission date; every other kind shows the entry date. The two columns
    // are never visible together.
    colDocDataEmissao->Visible = tipo == QLatin1String("CT");
    colDocDataEntrada->Visible = !colDocDataEmissao->Visible();
}

// Selecting the attachments tab refreshes the buttons for the current row, whatever the situation.
// Only AfterScroll skips closed invoices.
void TF_Nota_Entrada_Detalhe::TrocaAbaAnexos() { BotoesAnexos(); }
