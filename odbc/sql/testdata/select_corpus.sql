SELECT * FROM products
SELECT name, price FROM products WHERE price > 1
SELECT name FROM products WHERE price BETWEEN 0.5 AND 3
SELECT name FROM products WHERE category IN ('veg', 'nuts')
SELECT name FROM products WHERE name LIKE 'b%'
SELECT name FROM products WHERE price IS NULL
SELECT name FROM products WHERE stock IS NOT NULL AND stock < 6
SELECT name, price * 2 AS doubled FROM products WHERE price IS NOT NULL ORDER BY doubled DESC
SELECT DISTINCT category FROM products
SELECT category FROM products ORDER BY 1, name
SELECT p.name, o.qty FROM products p, orders o WHERE p.id = o.product_id ORDER BY o.order_id
SELECT o.customer, p.name FROM orders o, products p WHERE o.product_id = p.id AND o.qty > 1
SELECT name FROM products WHERE category = 'fruit' UNION SELECT customer FROM orders WHERE customer IS NOT NULL
SELECT category FROM products UNION ALL SELECT customer FROM orders
SELECT name, stock FROM products WHERE stock > 4 UNION SELECT customer, qty FROM orders ORDER BY 2 DESC, 1
SELECT id FROM products WHERE NOT (price < 1) ORDER BY id
SELECT name FROM products WHERE price < 1 OR stock > 10
SELECT products.name FROM products WHERE products.id = 3
SELECT UPPER(name) FROM products WHERE id <= 2
SELECT id + 1, stock - 1 FROM products
SELECT DISTINCT o.customer FROM orders o ORDER BY 1
SELECT products.* FROM products, orders WHERE products.id = orders.product_id AND orders.customer = 'bob'
SELECT name FROM products ORDER BY price DESC, name
SELECT o.order_id FROM orders o, orders o2 WHERE o.customer = o2.customer AND o.order_id < o2.order_id
SELECT name FROM products WHERE id NOT IN (1, 2, 3) AND name NOT LIKE '%a%'
SELECT name, stock FROM products WHERE id = 4 AND stock = 0
SELECT * FROM products WHERE 6 = id
SELECT id FROM products WHERE name = 'fig' OR id = 1
SELECT id FROM products WHERE name = 'kiwi'
SELECT id FROM products WHERE id = 2.5
SELECT name, stock FROM products ORDER BY stock DESC, name
SELECT p.* FROM products p WHERE (p.price > 1 AND (p.stock < 11 OR p.category = 'veg'))
SELECT name FROM products WHERE name LIKE '_a%'
SELECT qty * 10 + product_id total FROM orders ORDER BY total
SELECT name FROM products WHERE category <> 'fruit'
SELECT DISTINCT category, id - id FROM products ORDER BY category DESC
SELECT id, name FROM products WHERE name >= 'c' AND name < 'f' ORDER BY name DESC
SELECT customer FROM orders UNION SELECT category FROM products ORDER BY 1 DESC
SELECT name FROM products WHERE LOWER(name) = 'fig'
SELECT name FROM products WHERE id IN (SELECT product_id FROM orders)
SELECT name FROM products WHERE id NOT IN (SELECT product_id FROM orders WHERE qty > 1)
SELECT name FROM products p WHERE EXISTS (SELECT order_id FROM orders o WHERE o.product_id = p.id)
SELECT name FROM products p WHERE NOT EXISTS (SELECT * FROM orders o WHERE o.product_id = p.id AND o.qty < 3)
SELECT name FROM products WHERE price > (SELECT price FROM products WHERE name = 'apple')
SELECT name FROM products WHERE stock = (SELECT qty FROM orders WHERE order_id = 103)
SELECT o.order_id FROM orders o WHERE o.qty = (SELECT stock FROM products p WHERE p.id = o.product_id)
SELECT name FROM products WHERE EXISTS (SELECT * FROM orders WHERE customer = 'zed')
SELECT name FROM products WHERE EXISTS (SELECT * FROM orders WHERE customer = 'cy') ORDER BY name DESC
SELECT customer FROM orders WHERE product_id IN (SELECT id FROM products WHERE category = 'fruit') ORDER BY order_id
SELECT name FROM products WHERE id IN (SELECT product_id FROM orders WHERE customer IN (SELECT customer FROM orders WHERE product_id = 6))
SELECT name, (SELECT MAX(qty, 0) FROM orders WHERE order_id = 100) FROM products WHERE id < 3
SELECT name FROM products p WHERE p.stock > (SELECT qty FROM orders o WHERE o.product_id = p.id AND o.order_id > 102)
SELECT DISTINCT customer FROM orders WHERE customer IS NOT NULL ORDER BY customer DESC
SELECT DISTINCT category FROM products WHERE category IS NOT NULL ORDER BY 1
SELECT DISTINCT product_id FROM orders WHERE product_id IN (SELECT DISTINCT id FROM products)
SELECT name FROM products WHERE id IN (SELECT product_id FROM orders UNION SELECT id FROM products WHERE stock > 9)
SELECT id FROM products UNION SELECT product_id FROM orders ORDER BY 1
SELECT id FROM products UNION ALL SELECT product_id FROM orders ORDER BY 1 DESC
SELECT name, id FROM products WHERE id < 3 UNION ALL SELECT customer, order_id FROM orders WHERE qty > 2 UNION SELECT category, stock FROM products WHERE stock < 4 ORDER BY 2, 1
SELECT category FROM products UNION SELECT category FROM products
SELECT name FROM products WHERE id BETWEEN 2 AND 4 AND name NOT LIKE '%o%'
SELECT name FROM products WHERE name BETWEEN 'b' AND 'e' ORDER BY name
SELECT name FROM products WHERE id NOT BETWEEN 2 AND 6
SELECT name FROM products WHERE name LIKE '%a%a%'
SELECT name FROM products WHERE name LIKE 'f_g'
SELECT name FROM products WHERE category IS NULL OR price IS NULL
SELECT customer, qty FROM orders WHERE customer IS NULL
SELECT name FROM products WHERE stock IN (0, 5, 12) ORDER BY stock
SELECT name FROM products WHERE stock > ALL (SELECT qty FROM orders) -- sqlite: SELECT name FROM products WHERE stock > (SELECT MAX(qty) FROM orders)
SELECT name FROM products WHERE stock < ANY (SELECT qty FROM orders WHERE customer = 'bob') -- sqlite: SELECT name FROM products WHERE stock < (SELECT MAX(qty) FROM orders WHERE customer = 'bob')
SELECT name FROM products WHERE stock = (SELECT qty + 1 FROM orders WHERE qty = 2)
SELECT p.name FROM products p WHERE p.id = (SELECT DISTINCT o.product_id FROM orders o WHERE o.product_id = p.id) ORDER BY p.name
SELECT name FROM products p WHERE EXISTS (SELECT * FROM orders o WHERE o.order_id IN (SELECT order_id FROM orders o2 WHERE o2.product_id = p.id AND o2.qty > 1))
SELECT name FROM products WHERE id IN (7, (SELECT product_id FROM orders WHERE order_id = 101))
SELECT name FROM products WHERE stock = ANY (SELECT qty FROM orders) -- sqlite: SELECT name FROM products WHERE stock IN (SELECT qty FROM orders)
SELECT name FROM products WHERE id <> ALL (SELECT product_id FROM orders) -- sqlite: SELECT name FROM products WHERE id NOT IN (SELECT product_id FROM orders)
SELECT name FROM products WHERE category IN ('veg', NULL)
SELECT name FROM products WHERE stock NOT IN (1, NULL)
SELECT name FROM products WHERE stock NOT IN (0, 5) ORDER BY name
SELECT DISTINCT stock FROM products
SELECT DISTINCT category, price > 1 FROM products
SELECT id FROM products UNION SELECT price FROM products ORDER BY 1
SELECT customer FROM orders UNION SELECT NULL FROM products ORDER BY 1
SELECT name FROM products WHERE price BETWEEN stock AND 5
SELECT name FROM products WHERE name BETWEEN 'apple' AND 'carrot' OR name LIKE '%t'
SELECT name FROM products WHERE name LIKE '%'
SELECT name FROM products WHERE category LIKE '%' AND stock IS NOT NULL ORDER BY stock DESC
SELECT DISTINCT p.category FROM products p, orders o WHERE p.id = o.product_id ORDER BY 1 DESC
SELECT name FROM products WHERE (SELECT qty FROM orders WHERE order_id = 104) IS NOT NULL AND id = 2
SELECT name FROM products WHERE id IN (SELECT product_id FROM orders WHERE customer IS NULL)
SELECT name, stock FROM products WHERE stock > 4 FOR UPDATE OF stock ORDER BY name -- sqlite: SELECT name, stock FROM products WHERE stock > 4 ORDER BY name
SELECT p.name, (SELECT o.qty FROM orders o WHERE o.order_id = p.id + 99) FROM products p
SELECT p.name FROM products p WHERE p.id < 7 ORDER BY (SELECT o.qty FROM orders o WHERE o.order_id = p.id + 99) DESC, p.name
SELECT name FROM products WHERE id IN (SELECT product_id FROM orders UNION SELECT stock FROM products ORDER BY 1)
SELECT name FROM products p WHERE NOT EXISTS (SELECT * FROM orders o WHERE o.product_id = p.id) AND p.stock IS NOT NULL ORDER BY name
SELECT customer FROM orders o WHERE qty = (SELECT stock FROM products p WHERE p.id = o.product_id) - 2
SELECT name FROM products p WHERE EXISTS (SELECT * FROM orders o, products q WHERE o.product_id = q.id AND q.id = p.id AND o.qty > 1)
SELECT o.customer, o2.order_id FROM orders o, orders o2, products p WHERE o.customer = o2.customer AND o2.product_id = p.id AND p.stock > 4
SELECT p.name, o.order_id FROM products p LEFT OUTER JOIN orders o ON p.id = o.product_id
SELECT p.name, o.qty FROM products p LEFT JOIN orders o ON p.id = o.product_id AND o.qty > 1 ORDER BY p.name, o.qty
SELECT p.name FROM products p LEFT JOIN orders o ON p.id = o.product_id WHERE o.order_id IS NULL ORDER BY 1
SELECT o.order_id, p.name, p.price FROM orders o LEFT JOIN products p ON o.product_id = p.id WHERE o.qty < 5 ORDER BY o.order_id
SELECT p.name, o.customer, q.name FROM products p LEFT JOIN orders o ON o.product_id = p.id LEFT JOIN products q ON q.stock = o.qty ORDER BY 1, 2, 3
SELECT DISTINCT p.category FROM products p LEFT JOIN orders o ON p.id = o.product_id AND o.customer = 'bob'
SELECT p.name, o.order_id FROM products p LEFT JOIN orders o ON p.id = o.product_id, orders o2 WHERE o2.order_id = 101 AND p.id < 3
SELECT p.name, o.order_id, q.name FROM products p LEFT OUTER JOIN orders o LEFT JOIN products q ON q.id = o.product_id ON o.product_id = p.id ORDER BY 1, 2 -- sqlite: SELECT p.name, o.order_id, q.name FROM products p LEFT OUTER JOIN orders o ON o.product_id = p.id LEFT JOIN products q ON q.id = o.product_id ORDER BY 1, 2
SELECT p.name, o.customer FROM products p LEFT JOIN orders o ON LEFT(p.name, 1) = LEFT(o.customer, 1) ORDER BY 1, 2 -- sqlite: SELECT p.name, o.customer FROM products p LEFT JOIN orders o ON substr(p.name, 1, 1) = substr(o.customer, 1, 1) ORDER BY 1, 2
SELECT p.name, o.order_id FROM products p, orders o WHERE p.id *= o.product_id ORDER BY 1, 2 -- sqlite: SELECT p.name, o.order_id FROM products p LEFT JOIN orders o ON p.id = o.product_id ORDER BY 1, 2
SELECT p.name, o.qty FROM products p, orders o WHERE o.product_id =* p.id AND p.stock > 4 ORDER BY 1, 2 -- sqlite: SELECT p.name, o.qty FROM products p LEFT JOIN orders o ON o.product_id = p.id WHERE p.stock > 4 ORDER BY 1, 2
SELECT p.name, o.qty FROM products p, orders o WHERE p.id *= o.product_id AND o.qty *= 2 ORDER BY 1, 2 -- sqlite: SELECT p.name, o.qty FROM products p LEFT JOIN orders o ON p.id = o.product_id AND o.qty = 2 ORDER BY 1, 2
SELECT name FROM products WHERE id > 100 UNION ALL SELECT customer FROM orders WHERE qty > 2
SELECT name FROM products WHERE id > 100 UNION SELECT name FROM products WHERE id > 200
SELECT category FROM products WHERE id < 3 UNION ALL SELECT category FROM products WHERE id > 5 UNION SELECT customer FROM orders WHERE qty = 1 UNION ALL SELECT name FROM products WHERE id = 1 ORDER BY 1
SELECT name FROM products WHERE id IN (SELECT grp FROM readings WHERE id BETWEEN 10 AND 13) ORDER BY 1
SELECT r.id, r.grp FROM readings r WHERE r.id < 30 AND EXISTS (SELECT * FROM products p WHERE p.id = r.grp AND p.stock > 4) ORDER BY 1
SELECT r.id, r.label FROM readings r WHERE r.grp = 3 AND r.score > (SELECT price FROM products WHERE id = 7) * 20 AND r.id > 300 ORDER BY 1
SELECT p.name FROM products p WHERE p.stock IN (SELECT r.grp FROM readings r WHERE r.id >= 390 AND r.score IS NOT NULL) ORDER BY 1
SELECT p.name, r.id FROM products p LEFT JOIN readings r ON r.grp = p.id AND r.id < 20 WHERE p.id > 3 ORDER BY 1, 2
SELECT p.name, r.label FROM products p LEFT JOIN readings r ON r.id = p.stock WHERE p.price < 3 AND (r.score > 50 OR r.score IS NULL) ORDER BY 1, 2
SELECT r.id, p.name FROM readings r LEFT JOIN products p ON p.id = r.grp WHERE r.id BETWEEN 5 AND 25 AND p.name IS NULL ORDER BY 1
SELECT p.name, o.qty, r.id FROM products p LEFT JOIN orders o ON o.product_id = p.id, readings r WHERE r.id = o.qty ORDER BY 1, 2, 3
SELECT p.name, r.grp FROM products p LEFT JOIN readings r ON r.id = p.id * 10 WHERE r.grp IN (1, 3, 5, 7) OR p.id = 2 ORDER BY 1
SELECT p.name FROM products p WHERE EXISTS (SELECT * FROM readings r WHERE r.id IN (3, 7, 11, 250) AND r.grp = p.id) ORDER BY 1
SELECT p.name FROM products p WHERE p.stock IN (SELECT r.grp FROM readings r WHERE r.id IN (1, 2, 3, 4, 5, 6, 7, 8) AND r.score > p.price * 10) ORDER BY 1
SELECT o.order_id FROM orders o WHERE o.qty < ALL (SELECT r.grp FROM readings r WHERE r.grp IN (2, 4, 6) AND r.id < o.order_id - 90) ORDER BY 1 -- sqlite: SELECT o.order_id FROM orders o WHERE NOT EXISTS (SELECT * FROM readings r WHERE r.grp IN (2, 4, 6) AND r.id < o.order_id - 90 AND o.qty >= r.grp) ORDER BY 1
SELECT p.name, (SELECT r.label FROM readings r WHERE r.id IN (p.id, 400) AND r.grp = p.stock) FROM products p ORDER BY 1
SELECT p.name, r.id FROM products p LEFT JOIN readings r ON r.grp = 2 AND p.stock > 6 AND r.id < 9 ORDER BY 1, 2
SELECT p.name, r.id, r.score FROM products p LEFT JOIN readings r ON r.id = p.stock AND r.score > 40 ORDER BY 1, 2
SELECT p.name, o.order_id, r.id FROM products p LEFT JOIN orders o ON o.product_id = p.id AND o.qty > 1 LEFT JOIN readings r ON r.id = o.order_id - 95 AND r.grp >= 0 ORDER BY 1, 2, 3
SELECT name FROM products WHERE stock NOT IN (SELECT qty FROM orders WHERE qty > 100)
SELECT name FROM products WHERE (stock = ANY (SELECT qty FROM orders WHERE qty > 100)) IS NULL OR id = 1 -- sqlite: SELECT name FROM products WHERE (stock IN (SELECT qty FROM orders WHERE qty > 100)) IS NULL OR id = 1
SELECT name FROM products WHERE NOT (stock IN (NULL, 5))
SELECT name FROM products WHERE (stock IN (NULL, 10, 5)) IS NULL
SELECT name FROM products WHERE NOT (stock IN ((SELECT qty FROM orders WHERE order_id = 999), 5))
SELECT name FROM products WHERE id IN (7, (SELECT product_id FROM orders WHERE order_id = 101))
SELECT name FROM products WHERE id NOT IN ((SELECT product_id FROM orders WHERE order_id = 101), 1, 2)
SELECT category, COUNT(*) FROM products GROUP BY category
SELECT category, COUNT(price), SUM(price), MIN(price), MAX(price) FROM products GROUP BY category
SELECT category, AVG(stock) FROM products GROUP BY category HAVING COUNT(*) > 1
SELECT COUNT(*), COUNT(stock), SUM(stock), AVG(stock), MIN(name), MAX(name) FROM products
SELECT COUNT(*), COUNT(price), SUM(price), AVG(price), MIN(price), MAX(name) FROM products WHERE id > 100
SELECT category, COUNT(*) FROM products WHERE id > 100 GROUP BY category
SELECT COUNT(DISTINCT customer), COUNT(customer), COUNT(DISTINCT product_id) FROM orders
SELECT product_id, COUNT(DISTINCT customer), SUM(DISTINCT qty), SUM(qty), AVG(DISTINCT qty) FROM orders GROUP BY product_id
SELECT grp, COUNT(*), COUNT(score), SUM(score), AVG(score), MIN(label), MAX(label) FROM readings GROUP BY grp
SELECT label, COUNT(*), MIN(id), MAX(score) FROM readings GROUP BY label
SELECT note, grp, COUNT(*) FROM readings GROUP BY note, grp HAVING COUNT(*) >= 3 ORDER BY note, grp
SELECT customer, SUM(qty) FROM orders GROUP BY customer ORDER BY 2 DESC
SELECT p.category, SUM(o.qty), COUNT(*) FROM products p, orders o WHERE p.id = o.product_id GROUP BY p.category
SELECT p.name, COUNT(o.order_id), SUM(o.qty) FROM products p LEFT OUTER JOIN orders o ON p.id = o.product_id GROUP BY p.name
SELECT category, COUNT(*) FROM products GROUP BY category HAVING category IS NOT NULL AND MAX(stock) > 5
SELECT category, MAX(price) - MIN(price), COUNT(*) * 10 FROM products GROUP BY category
SELECT id FROM products WHERE price > (SELECT AVG(price) FROM products)
SELECT name FROM products WHERE id IN (SELECT product_id FROM orders GROUP BY product_id HAVING COUNT(*) > 1)
SELECT grp, COUNT(*) FROM readings GROUP BY grp ORDER BY COUNT(*) DESC, grp
SELECT note, AVG(score), MAX(id) FROM readings WHERE score IS NOT NULL GROUP BY note ORDER BY note DESC
SELECT qty * 2, COUNT(*) FROM orders GROUP BY qty * 2
SELECT UPPER(category), COUNT(*) FROM products GROUP BY UPPER(category)
SELECT COUNT(*), MIN(o.qty) FROM products p, orders o, orders o2 WHERE o.customer = o2.customer
SELECT r.note, p.category, COUNT(*), SUM(r.score) FROM readings r, products p WHERE r.grp = p.id GROUP BY r.note, p.category ORDER BY 1, 2
SELECT o.customer, COUNT(*) FROM orders o GROUP BY o.customer HAVING SUM(o.qty) >= 3 AND o.customer <> 'cy'
SELECT MAX(score), MIN(score) FROM readings WHERE label LIKE 'cab%'
SELECT p.name FROM products p WHERE p.stock > (SELECT COUNT(*) FROM orders o WHERE o.product_id = p.id) ORDER BY 1
SELECT category, COUNT(*) FROM products GROUP BY category UNION SELECT customer, SUM(qty) FROM orders GROUP BY customer
SELECT DISTINCT grp FROM readings WHERE score > 90 ORDER BY grp DESC
SELECT label, grp FROM readings WHERE grp > 17 ORDER BY label DESC, grp
SELECT p.name, o.customer, r.label FROM products p, orders o, readings r WHERE p.id = o.product_id AND r.id = o.qty * 20 ORDER BY 1, 2
SELECT o.customer, p.name FROM orders o LEFT JOIN products p ON p.id = o.product_id ORDER BY 1 DESC, 2
SELECT id, name FROM products WHERE id < 5 FOR UPDATE OF name ORDER BY name DESC -- sqlite: SELECT id, name FROM products WHERE id < 5 ORDER BY name DESC
SELECT COUNT(*), SUM(id) FROM readings r WHERE r.grp > (SELECT COUNT(*) FROM products p WHERE p.stock <= r.grp)
SELECT r.id FROM readings r WHERE r.id < 60 AND EXISTS (SELECT * FROM readings r2 WHERE r2.grp = r.grp AND r2.score > (SELECT AVG(r3.score) FROM readings r3 WHERE r3.grp = r.grp) + 45)
