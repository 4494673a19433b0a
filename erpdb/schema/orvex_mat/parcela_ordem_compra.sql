-- Payment instalments of a purchase order (days after the delivery), for
-- orders without a quotation's payment condition.
CREATE TABLE ORVEX_MAT.PARCELA_ORDEM_COMPRA (
  ANO_ORDEM_COMPRA     NUMBER(4) NOT NULL,
  NUMERO_ORDEM_COMPRA  NUMBER(10) NOT NULL,
  PARCELA              NUMBER(3) NOT NULL,
  QUANTIDADE_DIAS      NUMBER(4),
  CONSTRAINT PK_PARCELA_ORDEM_COMPRA PRIMARY KEY (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, PARCELA)
);
