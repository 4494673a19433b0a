-- Order items of a return bulletin that are invoiced again to the customer
-- instead of coming back (REFATURAMENTO 1, RECEPCAO_FISICA 0). Weight: the
-- quantity itself when sold by KG, else quantity x package size x net weight.
CREATE TABLE ORVEX_VEN.ITEM_BOLETIM_REFATURAMENTO (
  ID_ITEM_BOLETIM_REFATURAMENTO  NUMBER(10) NOT NULL,
  ID_BOLETIM_OCORRENCIA_DEV      NUMBER(10) NOT NULL,
  CODIGO_MATERIAL                NUMBER(10) NOT NULL,
  UNIDADE_VENDA                  VARCHAR2(6),
  QUANTIDADE                     NUMBER(15,4),
  QUANTIDADE_EMBALAGEM           NUMBER(15,4),
  PESO_LIQUIDO                   NUMBER(15,4),
  REFATURAMENTO                  NUMBER(1) DEFAULT 0,
  RECEPCAO_FISICA                NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_ITEM_BOLETIM_REFATURAMENTO PRIMARY KEY (ID_ITEM_BOLETIM_REFATURAMENTO)
);
