-- data/data.mdb: users, units, own units, document list, purposes, search categories, version.
-- Text columns keep text affinity and compare without regard to case.
CREATE TABLE xtyh (
  yid VARCHAR(50) COLLATE NOCASE,
  name VARCHAR(50) COLLATE NOCASE,
  pass VARCHAR(255) COLLATE NOCASE,
  czdj VARCHAR(50) COLLATE NOCASE,
  DYDW VARCHAR(255) COLLATE NOCASE,
  cjrq VARCHAR(50) COLLATE NOCASE
);
INSERT INTO xtyh (yid, name, pass, czdj, DYDW, cjrq) VALUES ('1', 'admin', '', '管理员', '', '2026-01-01');

CREATE TABLE khxx (
  BH VARCHAR(50) COLLATE NOCASE,
  DWMC VARCHAR(255) COLLATE NOCASE,
  DWJC VARCHAR(255) COLLATE NOCASE,
  LXDZ VARCHAR(255) COLLATE NOCASE,
  YZBM VARCHAR(50) COLLATE NOCASE,
  LXR VARCHAR(255) COLLATE NOCASE,
  YHSJ VARCHAR(255) COLLATE NOCASE,
  YHDH VARCHAR(255) COLLATE NOCASE,
  FAX VARCHAR(255) COLLATE NOCASE,
  SF VARCHAR(255) COLLATE NOCASE,
  DS VARCHAR(255) COLLATE NOCASE,
  WEB VARCHAR(255) COLLATE NOCASE,
  BZ VARCHAR(255) COLLATE NOCASE,
  KH VARCHAR(10) COLLATE NOCASE,
  GYS VARCHAR(10) COLLATE NOCASE,
  KHYH VARCHAR(255) COLLATE NOCASE,
  ZH VARCHAR(255) COLLATE NOCASE,
  PYM VARCHAR(255) COLLATE NOCASE,
  GJ VARCHAR(255) COLLATE NOCASE,
  QZ VARCHAR(255) COLLATE NOCASE,
  Mail LONGTEXT COLLATE NOCASE,
  AddDate LONGTEXT COLLATE NOCASE
);
-- Unit numbers are unique: the editor and the import allocate them inside their write transaction,
-- as the highest plain number ("S" and digits) plus one, which the second index finds at once.
CREATE UNIQUE INDEX khxx_BH ON khxx (BH);
CREATE INDEX khxx_BH_value ON khxx (length(ltrim(substr(BH, 2), '0')), ltrim(substr(BH, 2), '0'))
  WHERE (BH GLOB 'S[0-9]*' OR BH GLOB 's[0-9]*') AND substr(BH, 2) NOT GLOB '*[^0-9]*';
CREATE INDEX khxx_DWJC ON khxx (DWJC);

CREATE TABLE ZJDW (
  DWJC VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE djlb (
  ID SMALLINT,
  MC VARCHAR(255) COLLATE NOCASE,
  BH INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE ytlb (
  BH INTEGER PRIMARY KEY AUTOINCREMENT,
  YT VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE czfl (
  ID SMALLINT,
  FL VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE Version (
  bh VARCHAR(50) COLLATE NOCASE,
  Version VARCHAR(50) COLLATE NOCASE
);
INSERT INTO Version (bh, Version) VALUES ('0001', '4.48');

-- The search categories offered at first: all nine, in their fixed order.
INSERT INTO czfl (ID, FL) VALUES (0, '单位简称'), (1, '联系人'), (2, '单位名称'), (3, '联系地址'), (4, '所属省份'),
  (5, '所属地市'), (6, '客户'), (7, '供应商'), (8, '备注');
