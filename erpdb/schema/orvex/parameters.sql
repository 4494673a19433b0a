-- Installation parameters; NAME is the installation's name.
CREATE TABLE ORVEX.PARAMETERS (
  NAME  VARCHAR2(100)
);
