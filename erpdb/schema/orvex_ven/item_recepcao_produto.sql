-- What the gate weighed per sales product of a physical reception; the
-- origin material, when present, is the one the supplier invoiced.
CREATE TABLE ORVEX_VEN.ITEM_RECEPCAO_PRODUTO (
  ID_ITEM_RECEPCAO_PRODUTO  NUMBER(10) NOT NULL,
  ID_RECEPCAO_PRODUTO       NUMBER(10) NOT NULL,
  CODIGO_MATERIAL           NUMBER(10) NOT NULL,
  CODIGO_MATERIAL_ORIGEM    NUMBER(10),
  QUANTIDADE                NUMBER(15,4),
  PESO                      NUMBER(15,4),
  CONSTRAINT PK_ITEM_RECEPCAO_PRODUTO PRIMARY KEY (ID_ITEM_RECEPCAO_PRODUTO)
);
