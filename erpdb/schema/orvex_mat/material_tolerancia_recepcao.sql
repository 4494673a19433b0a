-- Weight tolerance of a material at the physical reception, per company: a
-- difference within PERCENTUAL of the invoiced weight is no divergence.
CREATE TABLE ORVEX_MAT.MATERIAL_TOLERANCIA_RECEPCAO (
  CODIGO_EMPRESA   NUMBER(4) NOT NULL,
  CODIGO_MATERIAL  NUMBER(10) NOT NULL,
  PERCENTUAL       NUMBER(7,2),
  CONSTRAINT PK_MATERIAL_TOLERANCIA_RECEP PRIMARY KEY (CODIGO_EMPRESA, CODIGO_MATERIAL)
);
