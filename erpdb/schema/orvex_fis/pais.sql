-- Countries; CODIGO_PAIS is the country code the fiscal rules compare (55 Brazil, 598 Uruguay).
CREATE TABLE ORVEX_FIS.PAIS (
  ID_PAIS      NUMBER(10) NOT NULL,
  CODIGO_PAIS  NUMBER(5) NOT NULL,
  NOME         VARCHAR2(60),
  CONSTRAINT PK_PAIS PRIMARY KEY (ID_PAIS)
);
