-- Return-occurrence bulletins: a customer's return of an order, whole
-- (OPERACAO 'I') or in part ('P'); SITUACAO 'I' once its invoice is closed.
CREATE TABLE ORVEX_VEN.BOLETIM_OCORRENCIA_DEV (
  ID_BOLETIM_OCORRENCIA_DEV  NUMBER(10) NOT NULL,
  CODIGO_EMPRESA             NUMBER(4),
  NUMERO_PEDIDO              NUMBER(10),
  OPERACAO                   VARCHAR2(1),
  SITUACAO                   VARCHAR2(1) DEFAULT 'A',
  DATA_OCORRENCIA            DATE,
  CONSTRAINT PK_BOLETIM_OCORRENCIA_DEV PRIMARY KEY (ID_BOLETIM_OCORRENCIA_DEV)
);
