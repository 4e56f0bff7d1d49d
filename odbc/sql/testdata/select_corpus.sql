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
