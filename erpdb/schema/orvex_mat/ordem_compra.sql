-- Purchase orders, known by year and number (ANO_ORDEM_COMPRA,
-- NUMERO_ORDEM_COMPRA); NUMERO_ORDEM is the document number the supplier
-- knows. ENVIADA 1 sent to the supplier, APROVADO 'S' approved, DATA_BAIXA set
-- when settled by hand.
CREATE TABLE ORVEX_MAT.ORDEM_COMPRA (
  SEQUENCIAL_ORDEM_COMPRA  NUMBER(10) NOT NULL,
  CODIGO_EMPRESA           NUMBER(4) NOT NULL,
  CODIGO_FORNECEDOR        NUMBER(10),
  DATA_EMISSAO             DATE,
  SITUACAO                 VARCHAR2(1) DEFAULT 'A',
  ANO_ORDEM_COMPRA         NUMBER(4),
  NUMERO_ORDEM_COMPRA      NUMBER(10),
  NUMERO_ORDEM             VARCHAR2(30),
  ID_INTEGRACAO            VARCHAR2(40),
  ANO_PROCESSO             NUMBER(4),
  NUMERO_PROCESSO          NUMBER(10),
  PREVISAO_ENTREGA         DATE,
  VALOR_TOTAL              NUMBER(15,2),
  FRETE                    NUMBER(15,2),
  CODIGO_INDICE            NUMBER(5),
  ENVIADA                  NUMBER(1) DEFAULT 0,
  APROVADO                 VARCHAR2(1) DEFAULT 'N',
  DATA_BAIXA               DATE,
  CODIGO_EMPENHO           NUMBER(10),
  IPI                      NUMBER(15,2),
  VALOR_DESCONTOS          NUMBER(15,2),
  VALOR_ACRESCIMOS         NUMBER(15,2),
  CONSTRAINT PK_ORDEM_COMPRA PRIMARY KEY (SEQUENCIAL_ORDEM_COMPRA)
);
