SELECT id FROM readings WHERE id = 17
SELECT id FROM readings WHERE id = 17.5
SELECT id FROM readings WHERE 17 = id
SELECT id FROM readings WHERE id < 10
SELECT id FROM readings WHERE id <= 10
SELECT id FROM readings WHERE id > 390
SELECT id FROM readings WHERE id >= 390
SELECT id FROM readings WHERE 390 < id
SELECT id FROM readings WHERE 10 >= id
SELECT id FROM readings WHERE id > 5 AND id < 10
SELECT id FROM readings WHERE id > 5 AND id < 10 AND id <= 7
SELECT id FROM readings WHERE id < 2.5
SELECT id FROM readings WHERE id > 398.5
SELECT id FROM readings WHERE id BETWEEN 100 AND 110
SELECT id FROM readings WHERE id BETWEEN 110 AND 100
SELECT id FROM readings WHERE id = 3 AND id > 1
SELECT id FROM readings WHERE id = 3 AND id = 4
SELECT id FROM readings WHERE id < 3 AND id = 300
SELECT id FROM readings WHERE id = 1 OR id = 2
SELECT id FROM readings WHERE id < 20 OR id < 10
SELECT id FROM readings WHERE id < 20 OR id > 15 AND id < 30
SELECT id FROM readings WHERE id BETWEEN 10 AND 30 OR id BETWEEN 20 AND 40
SELECT id FROM readings WHERE id IN (5, 300, 17, 5)
SELECT id FROM readings WHERE id IN (1000, 2000)
SELECT id FROM readings WHERE id = NULL
SELECT id FROM readings WHERE id + 0 = 17
SELECT id, grp FROM readings WHERE grp = 7
SELECT id, grp FROM readings WHERE grp = 7 AND id < 200
SELECT id, grp FROM readings WHERE (grp = 1 OR grp = 2) AND (id < 50 OR id > 350)
SELECT id, grp FROM readings WHERE grp IN (3, 4) AND id BETWEEN 100 AND 200
SELECT id, grp FROM readings WHERE grp = 5 OR note = 'x' AND id < 20
SELECT id, score FROM readings WHERE score > 95
SELECT id, score FROM readings WHERE score <= 1.5
SELECT id, score FROM readings WHERE score IS NULL
SELECT id, score FROM readings WHERE score IS NULL OR score > 99
SELECT id, score FROM readings WHERE NOT score > 5
SELECT id, score FROM readings WHERE score <> 50
SELECT id, label FROM readings WHERE label = 'beet3'
SELECT id, label FROM readings WHERE label > 'dove'
SELECT id, label FROM readings WHERE label < 'apple'
SELECT id, label FROM readings WHERE label BETWEEN 'bee' AND 'berry'
SELECT id, label FROM readings WHERE label LIKE 'cab%'
SELECT id, label FROM readings WHERE label LIKE 'cab_1'
SELECT id, label FROM readings WHERE label LIKE 'cabin%' OR label LIKE 'ant%'
SELECT id, label FROM readings WHERE label LIKE '%in2'
SELECT id, label FROM readings WHERE label LIKE 'do%' AND label < 'door'
SELECT id, label FROM readings WHERE label IN ('ant1', 'dove4', 'zebra')
SELECT id, label FROM readings WHERE label IS NULL AND grp < 3
SELECT id, label FROM readings WHERE label >= 'dog' AND score < 50
SELECT id FROM readings WHERE note = 'y' AND id < 30
SELECT id FROM readings ORDER BY id
SELECT id, grp FROM readings WHERE grp = 3 ORDER BY id
SELECT id FROM readings WHERE id < 50 ORDER BY id DESC
SELECT label, id FROM readings WHERE id > 380 ORDER BY id
SELECT r.id, p.name FROM readings r, products p WHERE r.grp = p.id AND r.id < 40
SELECT r.id, o.order_id FROM readings r, orders o WHERE r.id = o.qty AND r.grp > 10
SELECT r.id, p.name FROM readings r, products p WHERE r.id < 5 AND p.id IN (2, 3) AND r.grp + p.id > 0
