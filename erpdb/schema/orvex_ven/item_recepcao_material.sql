-- What the gate weighed per material of a physical reception: one row per
-- weighing (a box or a piece unless QUANTIDADE says otherwise).
CREATE TABLE ORVEX_VEN.ITEM_RECEPCAO_MATERIAL (
  ID_ITEM_RECEPCAO_MATERIAL  NUMBER(10) NOT NULL,
  ID_RECEPCAO_PRODUTO        NUMBER(10) NOT NULL,
  CODIGO_MATERIAL            NUMBER(10) NOT NULL,
  QUANTIDADE                 NUMBER(15,4),
  PESO                       NUMBER(15,4),
  CONSTRAINT PK_ITEM_RECEPCAO_MATERIAL PRIMARY KEY (ID_ITEM_RECEPCAO_MATERIAL)
);
