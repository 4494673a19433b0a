-- Manual stock adjustments made while conferring an inbound invoice:
-- OPERACAO 'E' takes weight and pieces out of the entry, 'S' puts them back.
CREATE TABLE ORVEX_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE (
  ID_CONTA_CORRENTE_ESTOQUE_AJ  NUMBER(10) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA       NUMBER(10) NOT NULL,
  CODIGO_MATERIAL               NUMBER(10) NOT NULL,
  OPERACAO                      VARCHAR2(1) NOT NULL,
  QUANTIDADE                    NUMBER(15,4),
  QUANTIDADE_PECAS              NUMBER(15,4),
  DATA_AJUSTE                   DATE,
  CONSTRAINT PK_CONTA_CORRENTE_ESTOQUE_AJ PRIMARY KEY (ID_CONTA_CORRENTE_ESTOQUE_AJ)
);
