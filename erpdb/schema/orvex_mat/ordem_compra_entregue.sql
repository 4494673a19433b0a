-- Purchase orders an inbound invoice delivers. A link is the invoice and the
-- order's year and number; the older delivery columns stay for the rows that
-- still carry them.
CREATE TABLE ORVEX_MAT.ORDEM_COMPRA_ENTREGUE (
  ID_ORDEM_COMPRA_ENTREGUE  NUMBER(10),
  SEQUENCIAL_NOTA_ENTRADA   NUMBER(10) NOT NULL,
  SEQUENCIAL_ORDEM_COMPRA   NUMBER(10),
  QUANTIDADE                NUMBER(15,4),
  VALOR                     NUMBER(15,2),
  ANO_ORDEM_COMPRA          NUMBER(4),
  NUMERO_ORDEM_COMPRA       NUMBER(10),
  CONSTRAINT UK_ORDEM_COMPRA_ENTREGUE UNIQUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA)
);
