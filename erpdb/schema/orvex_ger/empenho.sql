-- Commitments (with the unified chart of accounts, ledger accounts by number).
CREATE TABLE ORVEX_GER.EMPENHO (
  CODIGO_EMPENHO            NUMBER(10) NOT NULL,
  DESCRICAO                 VARCHAR2(100),
  ATIVO                     NUMBER(1) DEFAULT 1,
  TIPO_EMPENHO_FINANCEIRO   NUMBER(1) DEFAULT 1,
  CONSTRAINT PK_EMPENHO PRIMARY KEY (CODIGO_EMPENHO)
);
