-- data/Record.mdb: print records. sj, JE and the TX<n> columns are added by the record writer.
CREATE TABLE Record (
  xh INTEGER PRIMARY KEY AUTOINCREMENT,
  rq VARCHAR(50) COLLATE NOCASE,
  djmc VARCHAR(255) COLLATE NOCASE,
  dwmc VARCHAR(255) COLLATE NOCASE,
  lxr VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX Record_rq ON Record (rq);
-- The print records browser: a document's records newest first, searched by unit name or contact.
CREATE INDEX Record_list ON Record (djmc, rq, dwmc, lxr);
