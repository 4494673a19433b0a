-- Documents an inbound invoice relates: other inbound or outbound invoices
-- (NOTA_*_RELACIONADA, 0 never stored), cattle receipts with their producer
-- notes, producer notes typed by hand (NP_* columns, rows of TIPO 'P'), CT-e.
-- TIPO: 'E' inbound, 'S' outbound, 'R' receipt, 'P' typed producer note,
-- 'C' CT-e, 'I' a document an XML import did not find (MODELO .. CHAVE_ACESSO
-- keep what the import read).
CREATE TABLE ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS (
  ID_NOTA_ENTRADA_DOCUMENTOS      NUMBER(10) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA         NUMBER(10) NOT NULL,
  TIPO                            VARCHAR2(1),
  NOTA_ENTRADA_RELACIONADA        NUMBER(10),
  NOTA_SAIDA_RELACIONADA          NUMBER(10),
  ID_NOTA_FISCAL_PRODUTOR         NUMBER(10),
  ID_RECEBIMENTO_GADO             NUMBER(10),
  VALOR_RATEIO                    NUMBER(15,2),
  SEQUENCIAL_ROMANEIO             NUMBER(10),
  ID_CTE                          NUMBER(10),
  NP_MODELO_DOCUMENTO_FISCAL      NUMBER(3),
  NP_ESPECIE                      VARCHAR2(10),
  NP_CHAVE_ACESSO                 VARCHAR2(44),
  NP_NUMERO_NOTA_FISCAL_PRODUTOR  NUMBER(10),
  NP_SERIE                        VARCHAR2(5),
  NP_ID_PROPRIEDADE_RURAL         NUMBER(10),
  NP_ID_ENTIDADE                  NUMBER(10),
  NP_DATA_EMISSAO                 DATE,
  MODELO                          VARCHAR2(5),
  SERIE                           VARCHAR2(5),
  NUMERO_DOCUMENTO                NUMBER(10),
  DATA_EMISSAO                    DATE,
  CHAVE_ACESSO                    VARCHAR2(44),
  CONSTRAINT PK_NOTA_ENTRADA_DOCUMENTOS PRIMARY KEY (ID_NOTA_ENTRADA_DOCUMENTOS)
);
