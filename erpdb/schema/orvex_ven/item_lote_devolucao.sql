-- Items of a customer's return batch as received back, beside what the
-- outbound invoice had shipped of them (QUANTIDADE_SAIDA, PESO_SAIDA).
CREATE TABLE ORVEX_VEN.ITEM_LOTE_DEVOLUCAO (
  ID_ITEM_LOTE_DEVOLUCAO     NUMBER(10) NOT NULL,
  ID_BOLETIM_OCORRENCIA_DEV  NUMBER(10) NOT NULL,
  CODIGO_MATERIAL            NUMBER(10) NOT NULL,
  QUANTIDADE                 NUMBER(15,4),
  PESO                       NUMBER(15,4),
  QUANTIDADE_SAIDA           NUMBER(15,4),
  PESO_SAIDA                 NUMBER(15,4),
  CONSTRAINT PK_ITEM_LOTE_DEVOLUCAO PRIMARY KEY (ID_ITEM_LOTE_DEVOLUCAO)
);
