-- Divergences of an inbound invoice, recomputed by PKG_NOTA_ENTRADA.VALIDAR_NOTA
-- on each close. TIPO 'O' mandatory, 'A' warning; TIPO_DIVERGENCIA 'RF' comes
-- from the physical reception; SITUACAO 'R' once resolved.
CREATE TABLE ORVEX_MAT.NOTA_ENTRADA_DIVERGENCIA (
  ID_NOTA_ENTRADA_DIVERGENCIA  NUMBER(10) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA      NUMBER(10) NOT NULL,
  TIPO                         VARCHAR2(1) NOT NULL,
  TIPO_DIVERGENCIA             VARCHAR2(5),
  DESCRICAO                    VARCHAR2(4000),
  VALOR_A                      VARCHAR2(100),
  VALOR_B                      VARCHAR2(100),
  SITUACAO                     VARCHAR2(1),
  CONSTRAINT PK_NOTA_ENTRADA_DIVERGENCIA PRIMARY KEY (ID_NOTA_ENTRADA_DIVERGENCIA)
);
