-- Return-occurrence bulletins: a customer's return of an order, whole
-- (OPERACAO 'I') or in part ('P'; 'R' is not considered by the invoices);
-- SITUACAO 'I' once its invoice is closed. SEQUENCIAL_NOTA_ENTRADA is the
-- inbound invoice that settles it and NOTA_ENTRADA 1 marks it used (0 free).
-- OPCAO_DEVOLUCAO 'C' or 'N': the returned goods left on the bulletin's own
-- outbound invoice SEQUENCIAL_NOTA_SAIDA.
CREATE TABLE ORVEX_VEN.BOLETIM_OCORRENCIA_DEV (
  ID_BOLETIM_OCORRENCIA_DEV  NUMBER(10) NOT NULL,
  CODIGO_EMPRESA             NUMBER(4),
  NUMERO_PEDIDO              NUMBER(10),
  OPERACAO                   VARCHAR2(1),
  SITUACAO                   VARCHAR2(1) DEFAULT 'A',
  DATA_OCORRENCIA            DATE,
  DATA                       DATE,
  SEQUENCIAL_PEDIDO          NUMBER(10),
  SEQUENCIAL_NOTA_SAIDA      NUMBER(10),
  CODIGO_CLIENTE             NUMBER(10),
  GERA_RECEPCAO_FISICA       NUMBER(1) DEFAULT 0,
  OPCAO_DEVOLUCAO            VARCHAR2(1),
  SEQUENCIAL_NOTA_ENTRADA    NUMBER(10),
  NOTA_ENTRADA               NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_BOLETIM_OCORRENCIA_DEV PRIMARY KEY (ID_BOLETIM_OCORRENCIA_DEV)
);
