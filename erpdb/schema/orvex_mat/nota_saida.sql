-- Outbound invoices (only what the inbound side reads: their numbering and
-- the sales order they invoice).
CREATE TABLE ORVEX_MAT.NOTA_SAIDA (
  SEQUENCIAL_NOTA_SAIDA  NUMBER(10) NOT NULL,
  CODIGO_EMPRESA         NUMBER(4) NOT NULL,
  NOTA_SAIDA             NUMBER(10),
  SERIE                  VARCHAR2(5),
  ESPECIE                VARCHAR2(10),
  DATA_EMISSAO           DATE,
  CODIGO_CLIENTE         NUMBER(10),
  SEQUENCIAL_PEDIDO      NUMBER(10),
  SEQUENCIAL_ROMANEIO    NUMBER(10),
  VALOR_TOTAL            NUMBER(15,2),
  CONSTRAINT PK_NOTA_SAIDA PRIMARY KEY (SEQUENCIAL_NOTA_SAIDA)
);
