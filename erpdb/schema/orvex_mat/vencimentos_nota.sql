-- Payables settled through an invoice that was not created for it (advances,
-- contract instalments), with the part of each the invoice takes.
CREATE TABLE ORVEX_MAT.VENCIMENTOS_NOTA (
  SEQUENCIAL_NOTA_ENTRADA  NUMBER(10) NOT NULL,
  SEQUENCIAL_TITULO_PAGAR  NUMBER(10) NOT NULL,
  VALOR_PAGO               NUMBER(15,2),
  CONSTRAINT PK_VENCIMENTOS_NOTA PRIMARY KEY (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR)
);
