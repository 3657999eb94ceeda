/* Multi-line pieces: comments, splices,
   tabs and context words. */
// a comment \
goes on
	for each (ref class c <% x %>) ;
	__identifier(class) = a->*b;
%:define NOT_A_DIRECTIVE
