-- Fixed assets of the company; an asset bought on an inbound invoice keeps
-- the item it came from (SEQUENCIAL_ITEM_ENTRADA), one asset per unit bought.
CREATE TABLE ORVEX_FIS.BEM (
  ID_BEM                   NUMBER(10) NOT NULL,
  CODIGO_BEM               NUMBER(10) NOT NULL,
  DESCRICAO                VARCHAR2(200),
  COMPLEMENTO              VARCHAR2(200),
  CODIGO_EMPRESA           NUMBER(4),
  ID_CATEGORIA_BEM         NUMBER(10),
  ID_MARCA_BEM             NUMBER(10),
  ID_MODELO_BEM            NUMBER(10),
  ID_LOCAL                 NUMBER(10),
  ID_AGREGADO              NUMBER(10),
  CODIGO_OBJETO_CUSTO      NUMBER(10),
  SEQUENCIAL_ITEM_ENTRADA  NUMBER(10),
  VALOR_AQUISICAO          NUMBER(15,2),
  DATA_AQUISICAO           DATE,
  CALCULAR_DEPRECIACAO     NUMBER(1),
  TAXA_DEPRECIACAO         NUMBER(7,4),
  VIDA_UTIL                NUMBER(5),
  SITUACAO                 VARCHAR2(1) DEFAULT 'A',
  CONSTRAINT PK_BEM PRIMARY KEY (ID_BEM)
);
