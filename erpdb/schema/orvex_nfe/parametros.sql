-- Per-company settings of the e-document services: the XML repository and
-- middleware address, its login, and the document defaults.
CREATE TABLE ORVEX_NFE.PARAMETROS (
  CODIGO_EMPRESA              NUMBER(4) NOT NULL,
  XML_USUARIO                 VARCHAR2(60),
  XML_HOST                    VARCHAR2(100),
  XML_PORTA                   VARCHAR2(10),
  XML_GRUPO                   VARCHAR2(60),
  XML_SENHA                   VARCHAR2(60),
  EDOC_SERIE_SCAN             VARCHAR2(5),
  EDOC_MOTIVOS_CONTINGENCIA   VARCHAR2(255),
  EDOC_DELIMITADOR            VARCHAR2(5),
  IDENTIFICACAO_AMBIENTE_NFE  NUMBER(1),
  CONSTRAINT PK_PARAMETROS_NFE PRIMARY KEY (CODIGO_EMPRESA)
);
