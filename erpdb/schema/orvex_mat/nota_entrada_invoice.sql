-- Commercial invoices of sales orders whose expenses an inbound invoice
-- carries, with the expense value of each.
CREATE TABLE ORVEX_MAT.NOTA_ENTRADA_INVOICE (
  ID_NOTA_ENTRADA_INVOICE  NUMBER(10) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA  NUMBER(10) NOT NULL,
  ID_INVOICE               NUMBER(10),
  VALOR                    NUMBER(15,2),
  CONSTRAINT PK_NOTA_ENTRADA_INVOICE PRIMARY KEY (ID_NOTA_ENTRADA_INVOICE)
);
